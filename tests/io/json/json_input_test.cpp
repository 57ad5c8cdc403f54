// Documents read as their text comes: the same values and the same refusals as parsing the whole
// text, arrays of integers packed, and the memory budget held while reading.

#include "io/json/json_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using nlohmann::json;

constexpr uint64_t kMiB = uint64_t{1} << 20;

json Read(const std::string& text, uint64_t budget = 64 * kMiB) {
    std::istringstream in(text);
    return ReadDocument(in, "input: standard input", budget);
}

// The message of the InputError `read` throws, or "" when it throws none.
template <class F>
std::string Refusal(F read) {
    try {
        read();
    } catch (const InputError& e) {
        return e.what();
    }
    return "";
}

// `value` with every packed array read back through ReadIntArray, for comparing with a parse.
json Unpacked(const json& value) {
    if (IsArray(value) && !value.is_array()) {
        return ReadIntArray(value, "", INT32_MIN, INT32_MAX);
    }
    json out = value;
    if (value.is_object() || value.is_array()) {
        for (auto it = out.begin(); it != out.end(); ++it) {
            *it = Unpacked(*it);
        }
    }
    return out;
}

TEST(ReadDocument, GivesTheValuesOfAWholeParse) {
    const char* texts[] = {
        R"({"observable": [0, -2147483648, 2147483647, 7], "pattern": [1]})",
        R"({"mixed": [1, "x", 2], "after a string": ["x", 1], "float": [1, 2.5], "bool": [1, true]})",
        R"({"nested": [[1, 2], [], [3]], "objects": [{"a": [4]}, {}], "empty": []})",
        R"({"beyond 32 bits": [2147483648, 1], "below": [-2147483649], "unsigned": [4294967295]})",
        R"({"repeated": 1, "repeated": [5, 6]})",
        R"({"long fractions": [1.59223372036854775808, 0.1234567890123456789, -2.5e-3], "huge": [18446744073709551616]})",
        R"([1, 2, 3])",
        R"([1.59223372036854775808, -0.0, 2])",
        R"("just text")",
        "\xEF\xBB\xBF{\"after a byte order mark\": [1]}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const json read = Read(text);
        EXPECT_EQ(Unpacked(read), json::parse(text));
    }
    // Arrays of 32-bit integers, and only those, are packed.
    const json doc = Read(texts[0]);
    EXPECT_FALSE(doc.at("observable").is_array());
    EXPECT_TRUE(IsArray(doc.at("observable")));
    const json other = Read(texts[3]);
    EXPECT_TRUE(other.at("beyond 32 bits").is_array());
    EXPECT_TRUE(Read(texts[2]).at("empty").is_array());
}

TEST(ReadDocument, PackedArraysAreReadWithTheErrorsOfTheirEntries) {
    const json doc = Read(R"({"a": [3, 4, 0, 9]})");
    EXPECT_EQ(ReadIntArray(doc.at("a"), "a", 0, 9), (std::vector<int32_t>{3, 4, 0, 9}));
    EXPECT_EQ(Refusal([&] { ReadIntArray(doc.at("a"), "a", 1, 9); }),
              R"(field "a[2]": must be an integer from 1 to 9)");
    EXPECT_EQ(Refusal([&] { ReadInt(doc.at("a"), "a", 0, 9); }), R"(field "a": must be an integer from 0 to 9)");
}

// A document built in memory (the Python module's) holds the arrays the reader would have made.
TEST(PackedIntArray, IsTheArrayReadDocumentMakesOfTheSameText) {
    const std::vector<int32_t> values = {3, -4, 0, INT32_MAX, INT32_MIN};
    const json doc = Read(R"({"a": [3, -4, 0, 2147483647, -2147483648], "e": []})");
    EXPECT_EQ(PackedIntArray(values), doc.at("a"));
    EXPECT_EQ(ReadIntArray(PackedIntArray(values), "a", INT32_MIN, INT32_MAX), values);
    EXPECT_EQ(Refusal([&] { ReadIntArray(PackedIntArray(values), "a", -4, 3); }),
              R"(field "a[3]": must be an integer from -4 to 3)");
    EXPECT_EQ(PackedIntArray({}), doc.at("e"));
    EXPECT_TRUE(PackedIntArray({}).is_array());
}

TEST(ReadDocument, SyntaxErrorsAreThoseOfAWholeParse) {
    const std::string texts[] = {
        R"({"preset": 200,)", "", "{\"pre\xff\": 1}", "[1, 2", "{\"a\": [1, 2,]}", "{} {}", "{\"a\": 01}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string whole = Refusal([&] { ParseDocument(text); });
        ASSERT_NE(whole, "");
        EXPECT_EQ(Refusal([&] { Read(text); }), whole);
    }
}

// A stream that cannot be read twice, as a pipe: ReadDocument leaves it to the library.
class PipeBuffer : public std::streambuf {
public:
    explicit PipeBuffer(const std::string& text) : text_(text) {
        char* begin = text_.data();
        setg(begin, begin, begin + text_.size());
    }

private:
    std::string text_;
};

// The document or the refusal, whichever reading `text` gives.
std::string Outcome(const std::string& text, bool pipe) {
    try {
        json doc;
        if (pipe) {
            PipeBuffer buffer(text);
            std::istream in(&buffer);
            doc = ReadDocument(in, "input: standard input", 64 * kMiB);
        } else {
            doc = Read(text);
        }
        // Packed arrays and their type are part of the outcome: compare the binary as it is.
        return "value " + doc.dump(-1, ' ', false, json::error_handler_t::replace) + (doc.is_binary() ? " binary" : "");
    } catch (const InputError& e) {
        return std::string("refused ") + e.what();
    }
}

// The library stops at a NUL byte as at the end of its input: a document followed by one and
// anything at all was taken whole, from a file and from a pipe alike.
TEST(ReadDocument, ANulByteAfterTheDocumentIsRefused) {
    const std::string text = std::string(R"({"preset": 200})") + '\0' + " junk {{{";
    for (const bool pipe : {false, true}) {
        EXPECT_EQ(Outcome(text, pipe), "refused input: not valid JSON: a NUL byte at byte 16") << pipe;
    }
}

// A refusal quotes a bad token cut short: a number of a megabyte came back whole on one line.
TEST(ReadDocument, ARefusalQuotesAtMostFortyBytesOfItsToken) {
    for (const auto& [head, fill] : {std::pair{"1", '0'}, std::pair{"tru", 'e'}}) {
        std::string token = head;
        token.append(std::size_t{1} << 20, fill);
        for (const bool pipe : {false, true}) {
            const std::string refusal = Outcome(R"({"a": )" + token + "}", pipe);
            EXPECT_TRUE(refusal.starts_with("refused input: ")) << refusal.substr(0, 200);
            EXPECT_LT(refusal.size(), 200u) << refusal.substr(0, 200);
        }
    }
}

// `value` with every non-empty array of 32-bit integers packed, as ReadDocument keeps them.
json PackedLikeTheReader(const json& value) {
    if (value.is_object()) {
        json out = json::object();
        for (const auto& [key, member] : value.items()) out[key] = PackedLikeTheReader(member);
        return out;
    }
    if (!value.is_array()) return value;
    std::vector<int32_t> entries;
    for (const json& entry : value) {
        if (!entry.is_number_integer() || entry < kInt32Min || entry > kInt32Max) {
            json out = json::array();
            for (const json& e : value) out.push_back(PackedLikeTheReader(e));
            return out;
        }
        entries.push_back(entry.get<int32_t>());
    }
    return PackedIntArray(entries);
}

// What nlohmann's own parse of the whole `text` gives, in Outcome's terms.
std::string Library(const std::string& text) {
    try {
        const json doc = PackedLikeTheReader(ParseDocument(text));
        return "value " + doc.dump(-1, ' ', false, json::error_handler_t::replace) + (doc.is_binary() ? " binary" : "");
    } catch (const InputError& e) {
        return std::string("refused ") + e.what();
    }
}

// A pipe's text of megabytes, which comes in many reads: the same document as from a file, a NUL
// named by its place in the whole text, and a text past the budget refused as it passes it.
TEST(ReadDocument, ALongPipeReadsAsAFile) {
    std::string text = R"({"s": "x", "a": [)";
    for (int i = 0; i < 500000; ++i) {
        text += std::to_string(i % 2001 - 1000) + ",";
    }
    text += "7]}";
    ASSERT_GT(text.size(), std::size_t{2} << 20);
    EXPECT_EQ(Outcome(text, true), Outcome(text, false));
    std::string withNul = text;
    withNul[2100000] = '\0';
    EXPECT_EQ(Outcome(withNul, true), "refused input: not valid JSON: a NUL byte at byte 2100001");
    PipeBuffer buffer(text);
    std::istream in(&buffer);
    EXPECT_EQ(Refusal([&] { ReadDocument(in, "input: standard input", 2 * kMiB); }),
              "input: standard input: would not fit in memory: more than 2 MiB of text, at most 2 MiB may be used");
}

// The reader of a file or string, and of a pipe, against the library's own parse, on the values,
// numbers, strings and mistakes a JSON text can hold and on thousands of damaged copies of them.
TEST(ReadDocument, TheReaderAgreesWithTheLibrary) {
    const std::vector<std::string> texts = {
        R"({"geometry": {"N": 1000, "TMin": 40}, "observable": [0, -1, 2147483647, -2147483648], "known": false})",
        R"([0, -0, 1, -1, 9223372036854775807, -9223372036854775808, 9223372036854775808, -9223372036854775809])",
        R"([18446744073709551615, 18446744073709551616, 123456789012345678901234567890, -123456789012345678901234])",
        R"([1.5, -0.0, 1e5, 1E+5, 1e-5, 2.5e-400, 1e400, -1e400, 0.1, 123.456e7])",
        R"(["", "plain", "\"\\\/\b\f\n\r\t", "\u0041\u00e9\u4e2d\ud83d\ude00", "\u0000", "caf\u00C9"])",
        "[\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\", \"\xE0\xA0\x80\", \"\xED\x9F\xBF\", \"\xF4\x8F\xBF\xBF\"]",
        "[\"\xC0\xAF\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\xE0\x80\x80\"]",
        "[\"\x80\"]",
        R"(["\ud800"])",
        R"(["\udc00"])",
        R"(["\ud800\u0041"])",
        R"(["\x"])",
        R"(["\u12G4"])",
        "[\"tab\there\"]",
        R"({"a": {"b": {"c": [[[[]]]]}}, "d": [{}, {"e": null}], "f": [true, false, null]})",
        " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } } \n ",
        "\xEF\xBB\xBF[1]",
        "\xEF\xBB[1]",
        "\xEF[1]",
        "",
        " ",
        "[",
        "]",
        "{",
        "}",
        "[1,]",
        "[,1]",
        "{\"a\"}",
        "{\"a\":}",
        "{\"a\" 1}",
        "{1: 2}",
        "{\"a\": 1,}",
        "[1 2]",
        "[01]",
        "[-]",
        "[-a]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[1e+]",
        "[+1]",
        "[0x10]",
        "[1]x",
        "[1] [2]",
        "[tru]",
        "[true1]",
        "[nul]",
        "[falsey]",
        "[NaN]",
        "[Infinity]",
        "\"unterminated",
        "[\"a\nb\"]",
        "// comment\n[1]",
        "[1] // trailing",
        "{\"a\": 1} \x01",
        // Arrays of integers beside strings that hold brackets, quotes and backslashes.
        R"({"s": "[1,2]", "a": [3, 4], "t": "]"})",
        R"({"s": "x\"[1,2]\"", "a": [3]})",
        R"({"s": "\\", "a": [5,6], "t": "\\\"[7]", "u": "\\\\"})",
        R"(["a\\", [1,2], "\\\"[3]", [4]])",
        R"({"k[1]": [1], "[2]": "[3]", "a": [1, "]"], "b": [1, [2]], "c": [[1], [2, 3], []]})",
        R"({"a": [1, 2], "a": [3, 4]})",
        "\\[1,2]",
        "[\\\"[1,2]]",
        "[\"a\" [1,2]]",
        "{\"a\": [1,2]} [3]",
        "\"[1,2]",
        "[1,2] \"",
        "[\"\\\\\", [1]]",
        "[ 1 , 2 ]",
        "[1,2",
    };
    // Each array above again, after a run of integers and with room after the document, so packing
    // is met ending on every kind of entry.
    const std::string run =
        "7,-8, 0,-0,12,-345,6789,-12345,123456,-1234567,12345678,-123456789,1234567890,99999999,"
        "-100000000,999999999999999999,-999999999999999999,1000000000000000000,2147483647,-2147483648,"
        "2147483648,-2147483649,00,-01,1.5,-2e3,4E1,5,\n6 ,7\t,8\r, 9,  10,11]";
    std::vector<std::string> padded = texts;
    const std::string room(40, ' ');
    for (const std::string& text : texts) {
        if (const std::size_t open = text.find('['); open != std::string::npos) {
            std::string longer = text.substr(0, open + 1);
            longer.append("1, 22, -333, 4444, -55555, 666666, ").append(text, open + 1).append(room);
            padded.push_back(longer);
        }
    }
    // The run itself, cut after every character.
    for (std::size_t cut = 1; cut <= run.size(); ++cut) {
        std::string cutRun = "[";
        cutRun.append(run, 0, cut);
        padded.push_back(cutRun + room);
        padded.push_back(cutRun.append("]").append(room));
    }
    for (const std::string& text : padded) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Outcome(text, false), Library(text));
        EXPECT_EQ(Outcome(text, true), Library(text));
    }
    // Damaged copies: a byte replaced, dropped or repeated, anywhere.
    uint32_t state = 12345;
    const auto draw = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    const char pool[] = "{}[],:\"\\ -+.0123456789eEtrufalsn\x80\xC3\xFF\t\n";
    int compared = 0;
    for (int round = 0; round < 8000; ++round) {
        std::string text = padded[draw(static_cast<uint32_t>(padded.size()))];
        if (text.empty()) {
            continue;
        }
        const std::size_t at = draw(static_cast<uint32_t>(text.size()));
        switch (draw(3)) {
            case 0:
                text[at] = pool[draw(sizeof pool - 1)];
                break;
            case 1:
                text.erase(at, 1);
                break;
            default:
                text.insert(at, 1, text[at]);
                break;
        }
        SCOPED_TRACE(text);
        ASSERT_EQ(Outcome(text, false), Library(text));
        ++compared;
    }
    EXPECT_GT(compared, 7000);
}

// `[item, item, ..., 1]` with `n` items.
std::string ArrayOf(const std::string& item, int n) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        text += item + ",";
    }
    return text + "1]";
}

TEST(ReadDocument, RefusesWhatPassesTheBudgetAsSoonAsItIs) {
    struct Case {
        const char* Name;
        std::string Text;
        std::string Refusal;  // empty: read
    };
    const std::string halfPassed =
        "input: would not fit in memory: reading it takes more than 2 MiB, half of the 4 MiB that may be used";
    const Case cases[] = {
        {"text beyond the budget", std::string(4 * kMiB + 1, ' ') + "{}",
         "input: standard input: would not fit in memory: more than 4 MiB of text, at most 4 MiB may be used"},
        {"text within the budget", std::string(4 * kMiB - 2, ' ') + "{}", ""},
        // A few hundred kilobytes of text, but a value of some 64 bytes for every three of them.
        {"small values beyond half the budget", ArrayOf(R"("")", 100000), halfPassed},
        {"integers packed within half the budget", ArrayOf("1", 200000), ""},
        {"integers packed beyond half the budget", ArrayOf("1", 400000), halfPassed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Refusal([&] { Read(c.Text, 4 * kMiB); }), c.Refusal);
    }
    // The same integers in a tree, after one entry that is no integer, take four times as much.
    EXPECT_EQ(Refusal([&] { Read("[\"x\"," + ArrayOf("1", 200000).substr(1), 4 * kMiB); }), halfPassed);
}

}  // namespace
}  // namespace quorvane
