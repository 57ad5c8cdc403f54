#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/sound_file.h"
#include "run/completed_run.h"
#include "run/metrics.h"

namespace quorvane {

/** Why a sequence or truth file was refused; what() is the one line to show, naming the line. */
class SequenceFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/**
 * The integer samples of a text or CSV file: one per line, or several separated by commas,
 * semicolons, blanks or tabs. Lines starting with '#' and blank lines are skipped, and so is a
 * first line that holds no number at all (a header). Anything else that is not a whole number, or
 * a number beyond 32 bits, is refused with its line number.
 *
 * With `column` C >= 1 only field C (from 1) of each line is a sample, as in a table of time and
 * value; the other fields are not read, and a line without field C is refused with its number. A
 * first line whose field C is no number and whose first field is a name is the header.
 * More than `mostSamples` samples are refused as they come, never held.
 */
std::vector<int32_t> ParseSequenceText(const std::string& text, int32_t column = 0, uint64_t mostSamples = UINT64_MAX);

/** What a sequence file holds, shown before it is divided. */
struct SequencePreview {
    /** Its first lines as they stand (at most five, each cut to 120 characters). */
    std::vector<std::string> FirstLines;
    /** The header line, empty when there is none. */
    std::string Header;
    /** The fields on its first line of samples. */
    int32_t Columns = 0;
    /** The samples it gives read whole (one column) or by its last column (several). */
    int64_t Samples = 0;
};

/** The preview of `text`; refused as ParseSequenceText refuses it. */
SequencePreview PreviewSequenceText(const std::string& text);

/**
 * A true arrangement as Export Estimation writes it: the header "fragment,position,series" and one
 * row per fragment, numbered from 1, with its position and the number of its series (1, 2, ... in
 * order, none left out); or the comparison EstimationCsv writes for a run with a truth (with its
 * `match` column, or without it as earlier versions wrote it), whose true columns are read. Refused with its line
 * number when it is anything else.
 */
Arrangement ParseArrangementCsv(const std::string& text);

/**
 * The estimation of `run` as CSV. Without a truth: "fragment,position,series", one row per
 * estimated fragment. With one: "fragment,true_position,true_series,position,series,error,match",
 * the estimated fragments matched to the true ones within run.Tolerance (MatchFragments): a row per
 * true fragment in order, with its match's position, series and error (estimated minus true
 * position) and "hit", or with those empty and "miss"; then a row per estimated fragment matched to
 * none, its true fields and error empty, and "extra". ParseArrangementCsv reads it back as a truth.
 */
std::string EstimationCsv(const CompletedRun& run);

/**
 * The most bytes a sequence or truth file may hold, for the tool, the window and the module alike:
 * the memory budget, whose division would refuse far fewer samples than its text could hold.
 */
uint64_t SequenceFileLimit(uint64_t budgetBytes);

/** How a sequence file becomes samples: a text file's column, a sound file's channel and block. */
struct SequenceReading {
    /** The column of samples of a text file, from 1; 0: every field. */
    int32_t Column = 0;
    SoundReading Sound;
};

/** A sequence file's samples, and what was read of a sound file. */
struct SequenceFileSamples {
    std::vector<int32_t> Samples;
    /** The sound file's own figures; none for text. */
    std::optional<SoundSamples> Sound;
    /** For a sound file, "name, channel C of N, R Hz" and ", block B" with a block; empty for text. */
    std::string Note;
    /** True for a NumPy .npy file. */
    bool Npy = false;
};

/**
 * The samples of the sequence file at `path`: a NumPy .npy file (told by its magic string; one
 * dimension of integers, ReadNpySamples, mapped into memory where it is a regular file; an array
 * of no elements, or a column beyond 1, is refused), a sound file (IsSoundFile) by its channel and block, any other as
 * text (ParseSequenceText) by its column, all within SequenceFileLimit(budgetBytes), each sample priced twice beside
 * the file's bytes before any is read. A file that cannot be opened or read, or is too large, is refused with a
 * FileReadError naming `what`; what it holds, with a SequenceFileError. Once `stop` is raised a sound file gives what
 * it has.
 */
SequenceFileSamples ReadSequenceFile(const std::string& path, const std::string& what, const SequenceReading& reading,
                                     uint64_t budgetBytes, const std::atomic<bool>* stop = nullptr);

/** The true arrangement in the file at `path` (ParseArrangementCsv), refused as ReadSequenceFile refuses. */
Arrangement ReadTruthFile(const std::string& path, const std::string& what, uint64_t budgetBytes);

/**
 * The preview of the text file at `path`, refused as ReadSequenceFile refuses; of a .npy file, its
 * header's line, one column and the samples its shape counts.
 */
SequencePreview PreviewSequenceFile(const std::string& path, const std::string& what, uint64_t budgetBytes);

}  // namespace quorvane
