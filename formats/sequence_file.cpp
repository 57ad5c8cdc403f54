#include "formats/sequence_file.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace quorvane {
namespace {

bool IsSeparator(char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSeparator(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

enum class Parsed { Ok, NotANumber, TooLarge };

Parsed ToInt32(std::string_view field, int32_t& value) {
    // One sign at most: "+5" reads, "+-5" does not.
    if (field.size() > 1 && field.front() == '+' && field[1] != '-' && field[1] != '+') field.remove_prefix(1);
    int64_t wide = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), wide);
    if (ec == std::errc::result_out_of_range) return Parsed::TooLarge;
    if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return Parsed::NotANumber;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
        return Parsed::TooLarge;
    }
    value = static_cast<int32_t>(wide);
    return Parsed::Ok;
}

std::string Shown(std::string_view field) {
    constexpr std::size_t kLongest = 24;
    constexpr char kHex[] = "0123456789abcdef";
    std::string shown(1, '"');
    // A control character would break the message's line or the terminal showing it.
    for (const char c : field.substr(0, kLongest)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        } else {
            shown.push_back(c);
        }
    }
    if (field.size() > kLongest) shown.append("...");
    shown.push_back('"');
    return shown;
}

// A header names its columns: its first field starts with a letter, and is no spelling of a
// number that is not a whole one ("nan", "inf"), which is a malformed sample.
bool IsHeaderField(std::string_view field) {
    const auto first = static_cast<unsigned char>(field.front());
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first >= 0x80;
    std::string lower;
    for (const char c : field) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return letter && lower != "nan" && lower != "inf" && lower != "infinity";
}

[[noreturn]] void Refuse(int64_t line, const std::string& problem) {
    throw SequenceFileError("Line " + std::to_string(line) + ": " + problem + ".");
}

/** Calls `row(lineNumber, fields)` for every line that is neither blank nor a comment. */
template <class Row>
void ForEachLine(const std::string& text, Row row) {
    // Editors on some systems begin a UTF-8 file with a byte order mark; it belongs to no field.
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (int64_t number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.empty() || fields.front().front() == '#') continue;
        row(number, fields);
    }
}

}  // namespace

std::vector<int32_t> ParseSequenceText(const std::string& text, int32_t column) {
    if (text.find('\0') != std::string::npos) throw SequenceFileError("This is not a text file of samples.");
    std::vector<int32_t> samples;
    bool first = true;
    ForEachLine(text, [&](int64_t number, const std::vector<std::string_view>& fields) {
        const bool header = first;
        first = false;
        if (column >= 1) {
            if (fields.size() < static_cast<std::size_t>(column)) {
                if (header && IsHeaderField(fields.front())) return;
                Refuse(number, "there is no column " + std::to_string(column) + " (the line holds " +
                                   std::to_string(fields.size()) + ")");
            }
            const std::string_view field = fields[static_cast<std::size_t>(column - 1)];
            int32_t v = 0;
            const Parsed p = ToInt32(field, v);
            if (p == Parsed::TooLarge) Refuse(number, Shown(field) + " is beyond the 32-bit range of a sample");
            if (p == Parsed::NotANumber) {
                if (header && IsHeaderField(fields.front())) return;
                Refuse(number, Shown(field) + " is not a whole number");
            }
            samples.push_back(v);
            return;
        }
        std::vector<int32_t> values;
        for (std::string_view field : fields) {
            int32_t v = 0;
            const Parsed p = ToInt32(field, v);
            if (p == Parsed::TooLarge) Refuse(number, Shown(field) + " is beyond the 32-bit range of a sample");
            if (p == Parsed::NotANumber) {
                // A first line of names, such as "sample" or "time,value", is a header.
                if (header && values.empty() && IsHeaderField(field)) return;
                Refuse(number, Shown(field) + " is not a whole number");
            }
            values.push_back(v);
        }
        samples.insert(samples.end(), values.begin(), values.end());
    });
    if (samples.empty()) throw SequenceFileError("The file holds no samples.");
    return samples;
}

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
    ForEachLine(text, [&](int64_t, const std::vector<std::string_view>& fields) {
        if (!first && preview.Columns > 0) return;
        int32_t v = 0;
        const bool named = first && ToInt32(fields.front(), v) == Parsed::NotANumber && IsHeaderField(fields.front());
        if (first && named) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                preview.Header += (i > 0 ? "," : "") + std::string(fields[i]);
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
    int32_t series = 0;
    ForEachLine(text, [&](int64_t number, const std::vector<std::string_view>& fields) {
        if (header) {
            header = false;
            if (fields.size() == 3 && fields[0] == "fragment" && fields[1] == "position" && fields[2] == "series") {
                return;
            }
            Refuse(number, "the header must be fragment,position,series");
        }
        int32_t v[3] = {};
        if (fields.size() != 3) Refuse(number, "a row holds a fragment, its position and its series");
        for (int i = 0; i < 3; ++i) {
            if (ToInt32(fields[static_cast<std::size_t>(i)], v[i]) != Parsed::Ok) {
                Refuse(number, Shown(fields[static_cast<std::size_t>(i)]) + " is not a whole number");
            }
        }
        if (v[0] != static_cast<int32_t>(a.Positions.size()) + 1)
            Refuse(number, "fragments must be numbered 1, 2, ...");
        if (v[1] < 0 || (!a.Positions.empty() && v[1] <= a.Positions.back())) {
            Refuse(number, "positions must be increasing and not negative");
        }
        if (v[2] != series + 1 && (v[2] != series || series == 0)) {
            Refuse(number, "series must be numbered 1, 2, ... in order");
        }
        if (v[2] == series + 1) {
            if (series > 0) a.SeriesEnds.push_back(static_cast<int32_t>(a.Positions.size()));
            series = v[2];
        }
        a.Positions.push_back(v[1]);
    });
    if (a.Positions.empty()) throw SequenceFileError("The file holds no fragments.");
    a.SeriesEnds.push_back(static_cast<int32_t>(a.Positions.size()));
    return a;
}

std::string EstimationCsv(const CompletedRun& run) {
    const Arrangement a = ArrangementOf(run.Task.Estimation);
    std::string text = "fragment,position,series\n";
    std::size_t series = 0;
    for (std::size_t f = 0; f < a.Positions.size(); ++f) {
        while (series < a.SeriesEnds.size() && static_cast<std::size_t>(a.SeriesEnds[series]) < f + 1) ++series;
        text += std::to_string(f + 1) + "," + std::to_string(a.Positions[f]) + "," + std::to_string(series + 1) + "\n";
    }
    return text;
}

}  // namespace quorvane
