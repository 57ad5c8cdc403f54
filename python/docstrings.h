/*
 * Holds the docstrings that module.cpp and files.cpp give to pybind11 when they register the
 * module and its functions. Where a function takes bare keyword arguments, pybind11's own
 * signature says no more than **kwargs, so the first line of each function's text writes out the
 * real call and its result. Line breaks and indents inside the raw strings are part of the text.
 * As the constants are inline, both sources can include them without a second definition.
 */
#pragma once

// The help text of each function: the fields of the tool's document it takes, as the README
// states them, so that help(quorvane.divide) answers without the README at hand.

namespace quorvane::python::doc {

// Becomes the docstring of the extension itself, which registers envelope and cut_letters as
// _envelope and _cut_letters. For the commands, the promised exceptions come from Translated in
// module.cpp, which turns InputError into ValueError and WorkCancelled into KeyboardInterrupt; a
// change there has to be told here.
inline constexpr const char* kModule =
    R"doc(The quorvane workbench from Python: the commands of quorvane-cli over NumPy arrays.

Each function takes the fields of the command's JSON document as keyword arguments and returns its
output document as a dict, with the same keys and values the tool prints. Integer arrays may be
NumPy arrays of any integer dtype (or lists); floating-point arrays count only when every value is
a whole number within int32. Every long integer array comes back as a NumPy int32 array. A bad
field raises ValueError with the tool's one-line message; Ctrl-C raises KeyboardInterrupt; the
work runs without the interpreter's lock, so several threads divide at once. QUORVANE_MEMORY_BUDGET_MIB
and QUORVANE_KERNELS apply as for the tool.

Over them: read_sequence, read_letters, envelope and cut_letters read files and cut letters as
the tool does; Divider(...).fit(x) divides with the bounds left out derived from the data, or
given in seconds with fs, and returns a Division (positions, letters and series per fragment,
the certainty as float arrays, a table, plot() and to_dict()); plot and plot_study draw a result
and a study with matplotlib.)doc";

// Letters count from 1 but rows from 0, so letter 1 is letters[0] and letter 21 is letters[20].
// The pattern fields of generate and run use the same numbers.
inline constexpr const char* kAlphabet = R"doc(alphabet() -> dict

The 21 standard letters as a program start builds them: {"letters": int32 array (21, 20)},
letter 1 first.)doc";

// The star marks keyword-only arguments: Generate takes py::kwargs alone, so pybind11 refuses a
// positional one with TypeError. Generate names no field itself but sends them through
// DocumentFromKwargs to GenerateAnswer, so this list is kept in step by hand.
inline constexpr const char* kGenerate = R"doc(generate(*, preset or geometry, pattern, noise, seed) -> dict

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

inline constexpr const char* kDivide = R"doc(divide(*, geometry, pattern, observable, known, ...) -> dict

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
  certainty    optional {"counts": W} ({} for W = 10): adds "certainty", the least cost of each
               count within W of the estimate's (cost_by_count), the least cost with a fragment
               starting at each position (profile, None where none can) and each fragment's margin
  recognize    optional {"length": L} or {"free": True, "switch_cost": c}, each with optional
               "letters": the division chooses the word too (pattern may then be left out, or
               names the true word); adds "word" and "fragment_letters"
  variants     optional {"gains": [g, ...], "stretches": [r, ...]} (default [1] each): a fragment
               may be its letter at any gain and stretch; adds "fragment_variants", one
               {"gain", "stretch"} a fragment (with "take" when a letter has several takes)
  background   optional {"median": W} (W odd, or 0 for the whole sequence's median) or
               {"constant": b}: taken from the observable before dividing
  fragment_cost  optional integer 0..2147483647 added to the objective for every fragment
  background_samples  optional, True with background: adds "background", the samples taken away
  rate, geometry_seconds  optional: with "rate" samples per second, "geometry_seconds" gives any of
               TMin, TMax, AMin, AMid, BMid, BMax in seconds, each rounded to the nearest sample
Fields the tool's document gains later pass through unchanged. Divider builds this document from
the data, with the bounds left out derived and bounds in seconds.

Returns cost, positions, series_ends, samples (and metrics with truth, certainty with certainty). The arrays view the
division's result, which they keep alive.)doc";

// The doc delimiter is needed: "200 (Standard)" has a parenthesis followed by a quote, which would
// end a plain raw string there. Run and Divide both go through Divided in module.cpp, so each also
// gives the division's notes as a UserWarning.
inline constexpr const char* kRun = R"doc(run(*, params, pattern, noise, known, seed, ...) -> dict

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
  letters    optional, the letters of the alphabet in place of the standard 21 (then "Another")
  certainty  optional, as for divide
  recognize  optional, as for divide: pattern is the truth rendered, the division reads the word
  variants   optional, as for divide: the generator renders each fragment at a variant it draws
             and the division tries them all; truth and estimation add "fragment_variants"
  fragment_cost  optional, as for divide
  rate, geometry_seconds  optional, with "Another": AMid, BMid, BMax, TMin, TMax in seconds
Fields the tool's document gains later pass through unchanged.

Returns status ("Completed" or "Stopped"), message, preset_applied, seed, generate's fields,
estimation (divide's fields), nsr, all_nsr and metrics.)doc";

// threads, progress and rows are arguments of Study itself and stay out of the document; the other
// keywords become its fields. The defaults in the first line repeat those given to py::arg in
// module.cpp and must change with them. progress is called only when the count done has changed
// and the total is above 0, with one last look after the work ends.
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
  recognize                optional, as for run: rows end with word_errors and word_right, and
                           each level gives letter_error_rate and word_right
  variants, fragment_cost  optional, as for run, for every trial

threads   worker threads, 1..1024 (default: every core); the answer is the same for any number
progress  a callable progress(done, total), called on the calling thread a few times a second
rows      also return the rows of the tool's --csv file as a dict of NumPy arrays keyed by the
          CSV header's column names (int64, float64 with NaN for an empty field, or str)

Returns the summary, or (summary, rows) with rows=True.)doc";

// csv and svg come after *files, so they can be given by keyword only. Merge raises ValueError for
// an argument that names no file, and for a call without files, before MergeStudyShards starts.
inline constexpr const char* kMerge = R"doc(merge(*files, csv=None, svg=None) -> dict

The summary of a study from the CSV files of all its shards (each with its .study.json), exactly as
the study run whole gives it (quorvane-cli merge). With csv, also writes the rows in trial order
there; with svg, the curves. Files of different studies, a missing or repeated shard, or one
unfinished raise ValueError.)doc";

// ReadSequence sets the same keys of info for each kind, with None where one does not apply, so a
// caller can index them without a test. A column, channel or block that is not an int raises
// TypeError; one below 1, or a channel given for a text file, raises ValueError.
inline constexpr const char* kReadSequence =
    R"doc(read_sequence(path, column=None, channel=None, block=None) -> tuple[numpy.ndarray, dict]

The samples of a sequence file, read as quorvane-cli divide --sequence and Open Sequence read it.

A text or CSV file: one sample a line or several (commas, semicolons, blanks or tabs), '#'
comments and a header line of names skipped; column C (from 1) takes only field C of each line.
A sound file (WAV, FLAC, Ogg, AIFF, ... by its name or first bytes): channel C (from 1, default
1) as 16-bit values; with block B, one value per whole block of B samples, the mean of their
magnitudes rounded down (the envelope).
A NumPy .npy file (by its first bytes): one dimension of integers of any width and byte order,
each within 32 bits, mapped into memory rather than read.

Returns (samples, info): samples an int32 array; info a dict with kind ("text", "sound" or "npy"),
rate (the file's sampling rate in Hz, None for text), channels, channel, block, column, fs (the
rate of the samples returned: rate / block, or rate; None for text) and samples (their count).
A file that cannot be read, or a line that holds no whole number within 32 bits, raises ValueError
naming the path and the line.)doc";

// The limits are written out by hand, while CutLetters in files.cpp builds its messages from
// constants such as kMostOwnLetters, so a changed constant has to be carried over here. The one
// shared length lets the letters form a matrix: 3 letters of 20 samples give shape (3, 20).
inline constexpr const char* kReadLetters = R"doc(read_letters(path) -> numpy.ndarray

The letters of a letter file, read as quorvane-cli divide --letters and Open Letters read it: one
letter a line, its integer samples separated by commas, semicolons, blanks or tabs, '#' comments
skipped; 1 to 300 letters, all of one length from 2 samples. Returns an int32 array (letters,
samples), letter 1 first; a bad file raises ValueError naming the path and the line.)doc";

}  // namespace quorvane::python::doc
