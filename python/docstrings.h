/*
 * Holds the help texts of the Python module as compile-time string constants: one for the module
 * and one for each of its six functions. A function's text opens with its signature, then says
 * what the call does, what it takes and what it returns. The texts lean on one another, study's
 * fields on run's and run's results on those of generate and divide, so a change to one can alter
 * what another promises.
 */
#pragma once

// The help text of each function: the fields of the tool's document it takes, as the README
// states them, so that help(quorvane.divide) answers without the README at hand.

namespace quorvane::python::doc {

// The text starts right after the opening parenthesis, so it has no blank first line. Line breaks
// and indentation inside a raw string are part of the help, so reindenting it with the code would
// change what the reader sees.
inline constexpr const char* kModule =
    R"doc(The quorvane workbench from Python: the commands of quorvane-cli over NumPy arrays.

Each function takes the fields of the command's JSON document as keyword arguments and returns its
output document as a dict, with the same keys and values the tool prints. Integer arrays may be
NumPy arrays of any integer dtype (or lists); floating-point arrays count only when every value is
a whole number within int32. Every long integer array comes back as a NumPy int32 array. A bad
field raises ValueError with the tool's one-line message; Ctrl-C raises KeyboardInterrupt; the
work runs without the interpreter's lock, so several threads divide at once. QUORVANE_MEMORY_BUDGET_MIB
and QUORVANE_KERNELS apply as for the tool.)doc";

// Patterns number the letters from 1 while the array's rows count from 0, so letter 21 is row 20.
inline constexpr const char* kAlphabet = R"doc(alphabet() -> dict

The 21 standard letters as a program start builds them: {"letters": int32 array (21, 20)},
letter 1 first.)doc";

// The text of run names "generate's fields" among its own results, so the Returns paragraph here
// describes part of that output too.
inline constexpr const char* kGenerate = R"doc(generate(**doc) -> dict

Generates one series as a run does, without dividing it (quorvane-cli generate).

Fields:
  preset    200, 600 or 1200; or instead
  geometry  {"AMid", "BMid", "BMax", "TMin", "TMax"} as the series parameters dialog takes them
            (derived fields N, FragLen, AMin, KMin, KMax, FragNum are ignored)
  pattern   the letters of the series, 1..21
  noise     the noise level, 0 or more
  seed      0..4294967295

Returns geometry (every field of the task's geometry), positions, series_ends, unobservable,
observable and noise.)doc";

// Here N and FragLen must be given, while generate lists them as derived and ignores them. The
// Returns paragraph also stands for the estimation entry of run's result.
inline constexpr const char* kDivide = R"doc(divide(**doc) -> dict

Divides a given observable sequence (quorvane-cli divide).

Fields:
  geometry     {"N", "FragLen", "TMin", "TMax", "AMin", "AMid", "BMid", "BMax"} and optionally "KMax"
  letters      the letters, each FragLen samples (a 2-D array or a list of arrays); or instead
  alphabet     "standard"
  pattern      the letters of the series, 1-based
  observable   the N samples to divide
  known        True: the count of fragments is given as `fragments`; False: it is found
  fragments    the count K, only when known
  truth        optional {"positions", "series_ends"}: adds "metrics"
  tolerance    optional, what counts as found (0..FragLen / 2)
Fields the tool's document gains later pass through unchanged.

Returns cost, positions, series_ends, samples (and metrics with truth). The arrays view the
division's result, which they keep alive.)doc";

// The doc delimiter is needed here: the quoted "200 (Standard)" holds a closing parenthesis
// followed by a quote, which would end a raw string without a delimiter.
inline constexpr const char* kRun = R"doc(run(**doc) -> dict

One experiment as the Create button does it, on a fresh program whose Dictionary holds exactly the
pattern (quorvane-cli run).

Fields:
  params     "200 (Standard)", "600 (Standard)", "1200 (Standard)" or "Another"
  geometry   with "Another": {"AMid", "BMid", "BMax", "TMin", "TMax"}
  pattern    the letters of the series, 1..21
  noise      the noise level
  known      whether the division is told the count of fragments
  seed       0..4294967295
  tolerance  optional, what counts as found
Fields the tool's document gains later pass through unchanged.

Returns status ("Completed" or "Stopped"), message, preset_applied, seed, generate's fields,
estimation (divide's fields), nsr, all_nsr and metrics.)doc";

// The arguments threads, progress and rows are described below the Fields list because they are
// named in the signature, while the document's fields arrive through **doc. The bare star makes
// them keyword-only, and rows decides whether a dict or a pair comes back.
inline constexpr const char* kStudy =
    R"doc(study(*, threads=None, progress=None, rows=False, **doc) -> dict | tuple[dict, dict]

Runs one parameter choice many times over noise levels and sums it up (quorvane-cli study).

Fields:
  params, geometry         as for run
  pattern                  a fixed pattern; or instead
  random_pattern_length    each trial draws its own letters
  noise                    a list of levels or {"from", "to", "step"}
  counts                   ["known"], ["unknown"] or both
  trials                   trials per noise level
  seed                     the base seed
  tolerance                optional, what counts as found

threads   worker threads, 1..1024 (default: every core); the answer is the same for any number
progress  a callable progress(done, total), called on the calling thread a few times a second
rows      also return the rows of the tool's --csv file as a dict of NumPy arrays keyed by the
          CSV header's column names (int64, float64 with NaN for an empty field, or str)

Returns the summary, or (summary, rows) with rows=True.)doc";

// Takes file names instead of document fields, so there is no Fields list. As csv and svg follow
// *files they can be given by keyword only; a further bare path counts as one more shard.
inline constexpr const char* kMerge = R"doc(merge(*files, csv=None, svg=None) -> dict

The summary of a study from the CSV files of all its shards (each with its .study.json), exactly as
the study run whole gives it (quorvane-cli merge). With csv, also writes the rows in trial order
there; with svg, the curves. Files of different studies, a missing or repeated shard, or one
unfinished raise ValueError.)doc";

}  // namespace quorvane::python::doc
