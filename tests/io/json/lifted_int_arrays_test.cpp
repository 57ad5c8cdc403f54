// Arrays of integers taken out of a document before it is parsed: exactly those outside strings,
// the rest of the text left where it stood, and the parser's indexes never spent on them.

#include "io/json/lifted_int_arrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "io/json/int_array_text.h"
#include "io/json/json_input.h"
#include "tests/support/allocation_counter.h"

namespace quorvane {
namespace {

struct Lifted {
    std::string Skeleton;
    std::vector<std::size_t> At;
    std::vector<std::vector<int32_t>> Values;
    uint64_t Charged = 0;
};

Lifted Lift(const std::string& text) {
    const std::string held = text + std::string(kIntArrayReadAhead, ' ');
    Lifted out;
    const LiftPricing pricing{[&](uint64_t bytes) { out.Charged += bytes; },
                              [&](uint64_t bytes) { out.Charged -= bytes; }};
    LiftedIntArrays lifted = LiftIntArrays(std::string_view(held.data(), text.size()), 8, pricing);
    out.Skeleton = lifted.Arrays.empty() ? text : lifted.Skeleton;
    for (const LiftedIntArrays::Array& a : lifted.Arrays) {
        out.At.push_back(a.At);
        std::vector<int32_t> values(a.Packed.size() / sizeof(int32_t));
        std::memcpy(values.data(), a.Packed.data(), a.Packed.size());
        out.Values.push_back(values);
    }
    return out;
}

TEST(LiftIntArrays, TakesTheArraysOutsideStringsAndLeavesTheRest) {
    struct Case {
        std::string Text;
        std::string Skeleton;
        std::vector<std::vector<int32_t>> Values;
    };
    const Case cases[] = {
        {R"({"a": [1, -2], "s": "[3]", "b": [[4], [5,6], []], "c": [7, "]"], "d": [8, [9]]})",
         R"({"a": [], "s": "[3]", "b": [[], [], []], "c": [7, "]"], "d": [8, []]})",
         {{1, -2}, {4}, {5, 6}, {9}}},
        // Escaped quotes do not end a string; an even run of backslashes before a quote does.
        {R"(["x\"[1]\"", "\\", [2], "\\\"[3]"])", R"(["x\"[1]\"", "\\", [], "\\\"[3]"])", {{2}}},
        // What is not JSON stays for the parser to refuse: a backslash outside strings, an open string.
        {R"(\"[1]" [2])", R"(\"[]" [2])", {{1}}},
        {R"([4] "[5])", R"([] "[5])", {{4}}},
        {"[1.5, 2] [2147483648] [01] [1 2] [1,] [ 3 ,\t4\n]", "[1.5, 2] [2147483648] [01] [1 2] [1,] []", {{3, 4}}},
        {"{\"no arrays\": 1}", "{\"no arrays\": 1}", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const Lifted lifted = Lift(c.Text);
        EXPECT_EQ(lifted.Skeleton, c.Skeleton);
        EXPECT_EQ(lifted.Values, c.Values);
        for (const std::size_t at : lifted.At) {
            EXPECT_EQ(lifted.Skeleton.substr(at, 2), "[]");
        }
    }
}

TEST(LiftIntArrays, ChargesEveryArrayAndTheSkeletonBeforeTakingThem) {
    const Lifted lifted = Lift(R"({"a": [1, 2, 3], "b": [4]})");
    EXPECT_EQ(lifted.Charged, LiftedArrayBytes(3) + LiftedArrayBytes(1) + lifted.Skeleton.size() + 8);
    const std::string text = R"({"a": [1, 2, 3]})";
    const std::string held = text + std::string(kIntArrayReadAhead, ' ');
    EXPECT_THROW(
        LiftIntArrays(std::string_view(held.data(), text.size()), 0, {[](uint64_t) { throw 1; }, [](uint64_t) {}}),
        int);
    // An array that starts as integers but is not one is given back whole, for the parser prices it again.
    EXPECT_EQ(Lift("[1, 2, 3.5] [4, 2147483648]").Charged, 0u);
}

// Texts that open many arrays and strings: an array never closed is none, the innermost of many
// nested ones is the only array of integers, and brackets inside strings are text. That each is
// read in time proportional to its length (no '[' searching the rest of the text) is measured by
// BM_LiftOpenedArrays, whose per-byte time at twice the length stays that of the length.
TEST(LiftIntArrays, ManyOpenedArraysGiveOnlyTheirClosedArraysOfIntegers) {
    const std::size_t n = 2000;
    std::string unclosed;
    std::string nested;
    std::string quoted;
    for (std::size_t i = 0; i < n; ++i) {
        unclosed += "[1";
        nested += "[1,";
        quoted += "[\"\\\\\\\"";
    }
    nested += "2" + std::string(n, ']');
    quoted += "\"";
    EXPECT_TRUE(Lift(unclosed).Values.empty());
    const Lifted inner = Lift(nested);
    ASSERT_EQ(inner.Values.size(), 1u);
    EXPECT_EQ(inner.Values[0], (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(inner.At, (std::vector<std::size_t>{3 * (n - 1)}));
    EXPECT_TRUE(Lift(quoted).Values.empty());
}

// A document of one long array and a few fields costs its text, its packed entries and little more:
// the parser's indexes, four bytes for every byte of the text, are never taken for the array.
TEST(LiftIntArrays, ALongArrayIsReadWithoutTheParsersIndexes) {
    const int count = 200000;
    std::string text = R"({"geometry": {"N": 200000}, "known": false, "observable": [)";
    uint32_t state = 7;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        text += std::to_string(static_cast<int32_t>(state >> 16) - 32768) + (i + 1 < count ? "," : "]}");
    }
    std::istringstream in(text);
    const allocation_counter::PeakMeter meter;
    const nlohmann::json doc = ReadDocument(in, "input", uint64_t{1} << 30);
    const int64_t peak = meter.PeakBytes();
    EXPECT_EQ(ReadIntArray(doc.at("observable"), "observable", INT32_MIN, INT32_MAX).size(),
              static_cast<std::size_t>(count));
    // The text with the room its reading keeps for a last block, and the packed entries.
    const int64_t expected = static_cast<int64_t>(text.size()) + (64 << 10) + 4 * int64_t{count};
    EXPECT_LE(peak, expected + (256 << 10)) << "text " << text.size() << " bytes";
}

}  // namespace
}  // namespace quorvane
