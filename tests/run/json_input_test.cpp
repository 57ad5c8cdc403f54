// Documents read as their text comes: the same values and the same refusals as parsing the whole
// text, arrays of integers packed, and the memory budget held while reading.

#include "run/json_input.h"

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
        R"([1, 2, 3])",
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
