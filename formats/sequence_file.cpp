#include "formats/sequence_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <string_view>

#include "core/input_error.h"
#include "core/quoted_field.h"
#include "formats/npy_file.h"
#include "io/files/budget_text.h"
#include "run/fragment_matching.h"

namespace quorvane {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The fields of `text` spaced out by blanks and tabs, appended to `fields`.
void BlankFields(std::string_view text, std::vector<std::string_view>& fields) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) fields.push_back(text.substr(start, i - start));
    }
}

// Commas and semicolons delimit cells, so an empty cell between two of them is a column of its own
// and the columns after it keep their numbers; blanks and tabs space fields out, within a cell or
// on a line without a comma or semicolon, and never make a column.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    line = TrimBlanks(line);
    if (line.find_first_of(",;") == std::string_view::npos) {
        BlankFields(line, fields);
        return fields;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find_first_of(",;", start);
        const std::string_view cell =
            TrimBlanks(line.substr(start, end == std::string_view::npos ? line.npos : end - start));
        if (cell.empty()) {
            fields.push_back(cell);
        } else {
            BlankFields(cell, fields);
        }
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

// The two failures are kept apart because a first line that is NotANumber may still be a header,
// while TooLarge is a number and is refused even there.
enum class Parsed { Ok, NotANumber, TooLarge };

// Reads the whole field as one decimal integer; `value` is written only when the result is Ok.
Parsed ToInt32(std::string_view field, int32_t& value) {
    // One sign at most: "+5" reads, "+-5" does not.
    if (field.size() > 1 && field.front() == '+' && field[1] != '-' && field[1] != '+') field.remove_prefix(1);
    // Reading into 64 bits lets a field such as 3000000000 be told from text: it parses here and
    // then fails the 32-bit range test below. Numbers beyond 64 bits are caught by the error code.
    int64_t wide = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), wide);
    if (ec == std::errc::result_out_of_range) return Parsed::TooLarge;
    // from_chars stops at the first character that does not fit, so "12.5" or "7x" parses a prefix
    // without an error; comparing `end` with the end of the field is what refuses them.
    if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return Parsed::NotANumber;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
        return Parsed::TooLarge;
    }
    value = static_cast<int32_t>(wide);
    return Parsed::Ok;
}

// A header names its columns: its first field starts with a letter, and is no spelling of a
// number that is not a whole one ("nan", "inf"), which is a malformed sample.
bool IsHeaderField(std::string_view field) {
    if (field.empty()) return false;
    const auto first = static_cast<unsigned char>(field.front());
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first >= 0x80;
    std::string lower;
    for (const char c : field) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return letter && lower != "nan" && lower != "inf" && lower != "infinity";
}

// Adds the final period itself, so `problem` is passed without one. Being noreturn, it ends the
// caller's path: code after a call may take the check as passed.
[[noreturn]] void Refuse(int64_t line, const std::string& problem) {
    throw SequenceFileError("Line " + std::to_string(line) + ": " + problem + ".");
}

// A cell's refusal names its column too where the line has more than one.
[[noreturn]] void Refuse(int64_t line, std::size_t column, std::size_t columns, const std::string& problem) {
    if (columns < 2) Refuse(line, problem);
    throw SequenceFileError("Line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + problem +
                            ".");
}

/** Calls `row(lineNumber, fields, line)` for every line that is neither blank nor a comment. */
template <class Row>
void ForEachLine(const std::string& text, Row row) {
    // Editors on some systems begin a UTF-8 file with a byte order mark; it belongs to no field.
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (int64_t number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        row(number, Fields(line), line);
    }
}

// The sample in column `column` (from 1) of line `number`'s fields; absent for the first line
// (`header`) when it names its columns, any other line without a whole number there refused.
std::optional<int32_t> ColumnSample(int64_t number, const std::vector<std::string_view>& fields, int32_t column,
                                    bool header) {
    if (fields.size() < static_cast<std::size_t>(column)) {
        if (header && IsHeaderField(fields.front())) return std::nullopt;
        Refuse(number, "there is no column " + std::to_string(column) + " (the line holds " +
                           std::to_string(fields.size()) + ")");
    }
    const auto at = static_cast<std::size_t>(column);
    const std::string_view field = fields[at - 1];
    int32_t v = 0;
    const Parsed p = ToInt32(field, v);
    if (p == Parsed::TooLarge) {
        Refuse(number, at, fields.size(), QuotedField(field) + " is beyond the 32-bit range of a sample");
    }
    if (p == Parsed::NotANumber) {
        if (header && IsHeaderField(fields.front())) return std::nullopt;
        Refuse(number, at, fields.size(),
               field.empty() ? std::string("the cell is empty") : QuotedField(field) + " is not a whole number");
    }
    return v;
}

// Every sample of line `number`'s fields into `values`; false for the first line (`header`) when
// it names its columns, any other field that is not a whole number refused.
bool LineSamples(int64_t number, const std::vector<std::string_view>& fields, bool header,
                 std::vector<int32_t>& values) {
    for (std::size_t at = 1; at <= fields.size(); ++at) {
        const std::string_view field = fields[at - 1];
        // Every sample of a line is read: an empty cell holds none to lose.
        if (field.empty()) continue;
        int32_t v = 0;
        const Parsed p = ToInt32(field, v);
        if (p == Parsed::TooLarge) {
            Refuse(number, at, fields.size(), QuotedField(field) + " is beyond the 32-bit range of a sample");
        }
        if (p == Parsed::NotANumber) {
            // A first line of names, such as "sample" or "time,value", is a header.
            if (header && values.empty() && IsHeaderField(field)) return false;
            Refuse(number, at, fields.size(), QuotedField(field) + " is not a whole number");
        }
        values.push_back(v);
    }
    return true;
}

}  // namespace

std::vector<int32_t> ParseSequenceText(const std::string& text, int32_t column, uint64_t mostSamples) {
    if (text.find('\0') != std::string::npos) throw SequenceFileError("This is not a text file of samples.");
    std::vector<int32_t> samples;
    // Reserved once for as many samples as the text can hold (a digit and a separator each), up to
    // the most it may: growing by doubling would hold the old block beside the new one, and the
    // freed blocks stay with the process; pages reserved but never written are never resident.
    samples.reserve(static_cast<std::size_t>(std::min<uint64_t>(mostSamples, text.size() / 2 + 1)));
    const auto add = [&](int32_t v) {
        if (samples.size() >= mostSamples) {
            throw SequenceFileError("More than " + std::to_string(mostSamples) + " samples would not fit in memory.");
        }
        samples.push_back(v);
    };
    bool first = true;
    ForEachLine(text, [&](int64_t number, const std::vector<std::string_view>& fields, std::string_view) {
        const bool header = first;
        first = false;
        if (column >= 1) {
            if (const std::optional<int32_t> v = ColumnSample(number, fields, column, header)) add(*v);
            return;
        }
        std::vector<int32_t> values;
        if (LineSamples(number, fields, header, values)) {
            for (const int32_t v : values) add(v);
        }
    });
    if (samples.empty()) throw SequenceFileError("The file holds no samples.");
    return samples;
}

namespace {

constexpr std::string_view kEstimationHeader = "fragment,position,series";
constexpr std::string_view kComparisonHeader = "fragment,true_position,true_series,position,series,error";
// The comparison as the export writes it now: the pairs matched within the tolerance, each marked.
constexpr std::string_view kMatchedHeader = "fragment,true_position,true_series,position,series,error,match";

// The line without the blanks and carriage return around it.
std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

// The fields of a line split at every comma, empty ones kept: in the comparison's rows an empty
// field says a side has no such fragment.
std::vector<std::string_view> CommaFields(std::string_view line) {
    // Trimming the line first takes off the carriage return, which the trimming of single fields
    // below does not handle.
    line = Trimmed(line);
    std::vector<std::string_view> fields;
    // The loop ends only after the field behind the last comma is added, so "1,2," gives three
    // fields, the last one empty.
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        std::string_view field = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
        while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
        fields.push_back(field);
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// Adds fragment v[0] at position v[1] in series v[2] to `a`, refusing what breaks the rules of an
// arrangement; `seriesSoFar` counts the series begun so far.
void AddFragment(Arrangement& a, int32_t& seriesSoFar, int64_t line, const int32_t (&v)[3]) {
    // `a` is changed only after all three checks have passed. The next number comes from the
    // fragments already held, so a gap and a repeated number both fail.
    if (v[0] != static_cast<int32_t>(a.Positions.size()) + 1) Refuse(line, "fragments must be numbered 1, 2, ...");
    if (v[1] < 0 || (!a.Positions.empty() && v[1] <= a.Positions.back())) {
        Refuse(line, "positions must be increasing and not negative");
    }
    // A row either stays in the current series or begins the next one. The test for 0 covers the
    // first row, where a series 0 would otherwise equal the count so far and be accepted.
    if (v[2] != seriesSoFar + 1 && (v[2] != seriesSoFar || seriesSoFar == 0)) {
        Refuse(line, "series must be numbered 1, 2, ... in order");
    }
    if (v[2] == seriesSoFar + 1) {
        // The previous series ends at the number of fragments held before this one is added: rows
        // in series 1, 1, 2 push the end 2 on the third row. The end of the last series has no row
        // to trigger it and is added by ParseArrangementCsv.
        if (seriesSoFar > 0) a.SeriesEnds.push_back(static_cast<int32_t>(a.Positions.size()));
        seriesSoFar = v[2];
    }
    a.Positions.push_back(v[1]);
}

// Reads a row of the comparison, line `number`: its fragment and true columns are the truth, into
// v (fragment, position, series); the estimate's columns are checked as numbers only, and rows
// past the last true fragment (`truthEnded` from the first of them on) leave the truth empty.
// False for such a row. `matched`: the seven-field form, each row marked.
bool ComparisonTruth(int64_t number, std::string_view line, bool matched, bool& truthEnded, int32_t (&v)[3]) {
    std::vector<std::string_view> row = CommaFields(line);
    if (matched) {
        if (row.size() != 7) Refuse(number, "a row holds seven fields, empty where a side has no such fragment");
        const std::string_view mark = Trimmed(row[6]);
        if (mark != "hit" && mark != "miss" && mark != "extra") {
            Refuse(number, QuotedField(row[6]) + " is not hit, miss or extra");
        }
        row.pop_back();
    } else if (row.size() != 6) {
        Refuse(number, "a row holds six fields, empty where a side has no such fragment");
    }
    for (const std::string_view field : row) {
        int32_t ignored = 0;
        if (!field.empty() && ToInt32(field, ignored) != Parsed::Ok)
            Refuse(number, QuotedField(field) + " is not a whole number");
    }
    if (row[1].empty() != row[2].empty()) Refuse(number, "a true fragment has both its position and its series");
    if (row[1].empty()) {
        truthEnded = true;
        return false;
    }
    if (truthEnded) Refuse(number, "true fragments must come before the rows without one");
    for (const int i : {0, 1, 2}) ToInt32(row[static_cast<std::size_t>(i)], v[i]);
    if (row[0].empty()) Refuse(number, "fragments must be numbered 1, 2, ...");
    return true;
}

}  // namespace

SequencePreview PreviewSequenceText(const std::string& text) {
    constexpr std::size_t kLines = 5;
    constexpr std::size_t kLongest = 120;
    SequencePreview preview;
    const std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (std::size_t at = start; at < text.size() && preview.FirstLines.size() < kLines;) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, std::min(end - at, kLongest));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        preview.FirstLines.push_back(std::move(line));
        at = end + 1;
    }
    // The first line that is neither blank nor a comment is the header or the first of samples.
    bool first = true;
    ForEachLine(text, [&](int64_t, const std::vector<std::string_view>& fields, std::string_view) {
        if (!first && preview.Columns > 0) return;
        int32_t v = 0;
        const bool named = first && ToInt32(fields.front(), v) == Parsed::NotANumber && IsHeaderField(fields.front());
        if (first && named) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i > 0) preview.Header += ',';
                preview.Header += fields[i];
            }
        } else if (preview.Columns == 0) {
            preview.Columns = static_cast<int32_t>(fields.size());
        }
        first = false;
    });
    preview.Samples = static_cast<int64_t>(ParseSequenceText(text, preview.Columns > 1 ? preview.Columns : 0).size());
    return preview;
}

Arrangement ParseArrangementCsv(const std::string& text) {
    Arrangement a;
    bool header = true;
    bool comparison = false;
    bool matched = false;
    bool truthEnded = false;
    int32_t series = 0;
    ForEachLine(text, [&](int64_t number, const std::vector<std::string_view>& fields, std::string_view line) {
        if (header) {
            header = false;
            if (fields.size() == 3 && fields[0] == "fragment" && fields[1] == "position" && fields[2] == "series") {
                return;
            }
            comparison = Trimmed(line) == kComparisonHeader;
            matched = Trimmed(line) == kMatchedHeader;
            comparison = comparison || matched;
            if (!comparison) Refuse(number, "the header must be fragment,position,series");
            return;
        }
        int32_t v[3] = {};
        if (!comparison) {
            if (fields.size() != 3) Refuse(number, "a row holds a fragment, its position and its series");
            for (int i = 0; i < 3; ++i) {
                if (ToInt32(fields[static_cast<std::size_t>(i)], v[i]) != Parsed::Ok) {
                    Refuse(number, QuotedField(fields[static_cast<std::size_t>(i)]) + " is not a whole number");
                }
            }
            AddFragment(a, series, number, v);
            return;
        }
        if (ComparisonTruth(number, line, matched, truthEnded, v)) AddFragment(a, series, number, v);
    });
    if (a.Positions.empty()) throw SequenceFileError("The file holds no fragments.");
    a.SeriesEnds.push_back(static_cast<int32_t>(a.Positions.size()));
    return a;
}

std::string EstimationCsv(const CompletedRun& run) {
    const Arrangement estimate = ArrangementOf(run.Task.Estimation);
    const auto seriesOf = [](const Arrangement& a) {
        std::vector<int32_t> series(a.Positions.size());
        std::size_t s = 0;
        for (std::size_t f = 0; f < a.Positions.size(); ++f) {
            while (s < a.SeriesEnds.size() && static_cast<std::size_t>(a.SeriesEnds[s]) < f + 1) ++s;
            series[f] = static_cast<int32_t>(s + 1);
        }
        return series;
    };
    const std::vector<int32_t> estimatedSeries = seriesOf(estimate);
    if (!run.HasTruth) {
        std::string text = std::string(kEstimationHeader) + "\n";
        for (std::size_t f = 0; f < estimate.Positions.size(); ++f) {
            text += std::to_string(f + 1) + "," + std::to_string(estimate.Positions[f]) + "," +
                    std::to_string(estimatedSeries[f]) + "\n";
        }
        return text;
    }
    // With a truth, the estimated fragments are matched one to one to the true ones within the
    // run's tolerance, nearest first: a true fragment with its match is a hit, one without a miss,
    // and an estimated fragment matched to none an extra, after every true one.
    const Arrangement truth = ArrangementOf(run.Task.Unobservable);
    const std::vector<int32_t> trueSeries = seriesOf(truth);
    std::string text = std::string(kMatchedHeader) + "\n";
    for (const FragmentMatch& m : MatchFragments(truth.Positions, estimate.Positions, run.Tolerance)) {
        if (m.True) {
            text += std::to_string(*m.True + 1) + "," + std::to_string(truth.Positions[*m.True]) + "," +
                    std::to_string(trueSeries[*m.True]) + ",";
        } else {
            text += ",,,";
        }
        if (m.Estimated) {
            text += std::to_string(estimate.Positions[*m.Estimated]) + "," +
                    std::to_string(estimatedSeries[*m.Estimated]) + ",";
        } else {
            text += ",,";
        }
        if (m.True && m.Estimated) {
            text += std::to_string(int64_t{estimate.Positions[*m.Estimated]} - truth.Positions[*m.True]) + ",hit";
        } else {
            text += m.True ? ",miss" : ",extra";
        }
        text += "\n";
    }
    return text;
}

uint64_t SequenceFileLimit(uint64_t budgetBytes) {
    return budgetBytes;
}

namespace {

// One price for a file and what it gives: each sample takes four bytes here and four more in the
// document it goes into, beside the file's bytes still held (or mapped).
uint64_t MostSamplesBeside(uint64_t fileBytes, uint64_t budgetBytes) {
    const uint64_t left = budgetBytes > fileBytes ? budgetBytes - fileBytes : 0;
    return left / (2 * sizeof(int32_t));
}

// A .npy file's samples: mapped where it is a regular file, else from the bytes read of it.
std::vector<int32_t> ReadNpy(const InputFile& file, const std::string& bytes, const SequenceReading& reading,
                             uint64_t budgetBytes) {
    if (reading.Column > 1) {
        throw SequenceFileError("A .npy file holds one column of samples, not " + std::to_string(reading.Column) + ".");
    }
    std::vector<int32_t> samples;
    try {
        samples = file.Regular() ? ReadNpyFd(file.Fd(), file.Size(), MostSamplesBeside(file.Size(), budgetBytes))
                                 : ReadNpySamples(bytes, MostSamplesBeside(bytes.size(), budgetBytes));
    } catch (const NpyFileError& e) {
        throw SequenceFileError(e.what());
    }
    // An array of no elements is a file NumPy writes, but no sequence, as an empty text is not.
    if (samples.empty()) throw SequenceFileError("The file holds no samples.");
    return samples;
}

}  // namespace

SequenceFileSamples ReadSequenceFile(const std::string& path, const std::string& what, const SequenceReading& reading,
                                     uint64_t budgetBytes, const std::atomic<bool>* stop) {
    // Opened once and told to be NumPy's, sound or text from the bytes read of it (and its name): a
    // pipe, a FIFO or /dev/stdin gives its bytes only once, a sound file's among them.
    const InputFile file(what, path, SequenceFileLimit(budgetBytes));
    std::string bytes;
    const std::string head = file.Regular() ? file.Head(kNpyMagic.size()) : (bytes = file.ReadAll());
    SequenceFileSamples read;
    if (IsNpyData(head)) {
        read.Samples = ReadNpy(file, bytes, reading, budgetBytes);
        read.Npy = true;
        return read;
    }
    const bool isSound = IsSoundData(path, head);
    if (!isSound) {
        if (file.Regular()) bytes = file.ReadAll();
        read.Samples = ParseSequenceText(bytes, reading.Column, MostSamplesBeside(bytes.size(), budgetBytes));
        return read;
    }
    try {
        SoundSamples sound = file.Regular()
                                 ? ReadSoundFd(file.Fd(), path, reading.Sound, SequenceFileLimit(budgetBytes), stop)
                                 : ReadSoundBytes(bytes, path, reading.Sound, SequenceFileLimit(budgetBytes), stop);
        read.Samples = std::move(sound.Samples);
        read.Note = std::filesystem::path(path).filename().string() + ", channel " + std::to_string(sound.Channel) +
                    " of " + std::to_string(sound.Channels) + ", " + std::to_string(sound.Rate) + " Hz" +
                    (sound.Block > 0 ? ", block " + std::to_string(sound.Block) : std::string());
        read.Sound = std::move(sound);
    } catch (const SoundFileError& e) {
        throw SequenceFileError(e.what());
    }
    return read;
}

Arrangement ReadTruthFile(const std::string& path, const std::string& what, uint64_t budgetBytes) {
    return ParseArrangementCsv(ReadFileWithin(what, path, SequenceFileLimit(budgetBytes)));
}

SequencePreview PreviewSequenceFile(const std::string& path, const std::string& what, uint64_t budgetBytes) {
    const InputFile file(what, path, SequenceFileLimit(budgetBytes));
    if (file.Regular() && IsNpyData(file.Head(kNpyMagic.size()))) {
        // A .npy file's header says all a preview shows: its one line, and the samples it counts.
        try {
            const NpyHeader header = ParseNpyHeader(file.Head(NpyHeaderEnd(file.Head(12))));
            CheckNpyElements(header, file.Size());
            SequencePreview preview;
            preview.FirstLines.push_back(header.Dict.substr(0, 120));
            preview.Columns = 1;
            preview.Samples = static_cast<int64_t>(header.Count);
            return preview;
        } catch (const NpyFileError& e) {
            throw SequenceFileError(e.what());
        }
    }
    return PreviewSequenceText(file.ReadAll());
}

}  // namespace quorvane
