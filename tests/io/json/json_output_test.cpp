// Documents written as a stream against the same documents built whole: the command-line tool's
// output must stay byte for byte what dumping the tree gave.

#include "io/json/json_output.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/lcg.h"
#include "formats/run_document.h"
#include "io/json/int_array_text.h"
#include "run/presets.h"
#include "run/run_request.h"

namespace quorvane {
namespace {

std::string Streamed(const OutDocument& doc) {
    std::ostringstream out;
    doc.Write(out);
    return out.str();
}

std::string Dumped(const OutDocument& doc) {
    return doc.ToJson().dump(-1, ' ', false, OutJson::error_handler_t::replace);
}

TEST(OutDocument, StreamedTextIsTheDumpOfTheTree) {
    // Long enough to cross the writer's buffer many times, with the widest numbers at the edges.
    std::vector<int32_t> wide(200003);
    Lcg rng;
    rng.Seed(11);
    for (int32_t& v : wide) {
        v = static_cast<int32_t>(rng.Next()) * 65536 - static_cast<int32_t>(rng.Next());
    }
    wide.front() = std::numeric_limits<int32_t>::min();
    wide.back() = std::numeric_limits<int32_t>::max();
    const std::vector<int32_t> few{5, -7, 0};
    const std::vector<int32_t> none;
    struct Case {
        const char* Name;
        OutDocument Doc;
    };
    OutDocument nested;
    nested.Add("inner", OutDocument()).Add("ints", IntSlice{&few, 0, 2});
    OutDocument mixed;
    mixed.Add("null", OutJson(nullptr))
        .Add("text", OutJson("Разбиение \"прервано\"\n"))
        .Add("bad UTF-8", OutJson(std::string("a\xff"
                                              "b")))
        .Add("ratio", OutJson(0.1 + 0.2))
        .Add("key \"quoted\"\t", OutJson(true))
        .Add("object", OutJson{{"a", 1}, {"b", {1, 2}}});
    Case cases[] = {
        {"empty document", OutDocument()},
        {"a long array", OutDocument().Add("samples", IntSlice{&wide, 0, static_cast<int64_t>(wide.size()) - 1})},
        {"slices clipped to their arrays", OutDocument()
                                               .Add("past the end", IntSlice{&few, 1, 10})
                                               .Add("before the start", IntSlice{&few, -3, 0})
                                               .Add("empty range", IntSlice{&few, 2, 1})
                                               .Add("empty array", IntSlice{&none, 0, 5})
                                               .Add("no array", IntSlice{})},
        {"nested objects", OutDocument().Add("outer", nested).Add("after", OutJson(1))},
        {"small values", mixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Streamed(c.Doc), Dumped(c.Doc));
    }
    EXPECT_EQ(Streamed(cases[2].Doc),
              R"({"past the end":[-7,0],"before the start":[5],"empty range":[],"empty array":[],"no array":[]})");
}

// Arrays of every length up to a few groups of eight, and long ones, with entries of every number of
// digits and both signs, the 32-bit limits and runs of nine digits among them, written each way
// this processor runs: the text is the dump's.
TEST(OutDocument, IntegerArraysStreamAsTheTreeDumpsAtEitherWidth) {
    uint32_t state = 99;
    const auto draw = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    const int32_t scales[] = {0, 9, 99, 999, 9999, 99999, 999999, 9999999, 99999999, 999999999, INT32_MAX};
    std::vector<std::vector<int32_t>> arrays;
    for (std::size_t length = 0; length <= 40; ++length) {
        for (int round = 0; round < 4; ++round) {
            std::vector<int32_t> values(length);
            for (int32_t& v : values) {
                const int32_t scale = scales[draw(11)];
                v = static_cast<int32_t>(draw(static_cast<uint32_t>(scale) + 1u)) * (draw(2) == 0 ? -1 : 1);
            }
            arrays.push_back(values);
        }
    }
    arrays.push_back({INT32_MIN, INT32_MAX, -99999999, 99999999, -100000000, 100000000, 0, -1, 10, -10, 7, 0});
    arrays.push_back({10, 100, 1000, 10000, 100000, 1000000, 10000000, 99990000, -10000, 20000, -1000000, 50000000, 100,
                      9999, 10001, 0});
    std::vector<int32_t> longOne(100000);
    for (int32_t& v : longOne) {
        v = static_cast<int32_t>(draw(2001)) - 1000;
    }
    arrays.push_back(longOne);
    // Run once per instruction set by CTest: the entries are written the way the set makes them.
    for (const std::vector<int32_t>& values : arrays) {
        OutDocument doc;
        doc.Add("a", IntSlice{&values, 0, static_cast<int64_t>(values.size()) - 1});
        doc.Add("b", IntSlice{&values, 1, static_cast<int64_t>(values.size()) - 2});
        ASSERT_EQ(Streamed(doc), Dumped(doc)) << (IntArraysReadWide() ? "wide" : "one at a time");
    }
}

TEST(OutDocument, RunDocumentStreamsAsTheTreeDumps) {
    struct Case {
        const char* Params;
        std::vector<int32_t> Pattern;
        int32_t Noise;
        bool Known;
    };
    const Case cases[] = {
        {kPreset1200, {3, 11, 7}, 40, false},
        {kPreset600, {1}, 2147483647, true},        // saturated noise: ratios of huge sums
        {kPreset200, {1, 2, 3, 4, 5, 6}, 0, true},  // stopped: a message, no estimation, no metrics
        {kPreset200, {}, 0, false},                 // stopped before any sequence exists
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Params << ", " << c.Pattern.size() << " letters");
        RunRequest request;
        request.Params = c.Params;
        request.Pattern = c.Pattern;
        request.Noise = c.Noise;
        request.Known = c.Known;
        request.Seed = 17;
        std::ostringstream diag;
        const RunResult result = ExecuteRun(request, diag, uint64_t{1} << 30);
        const std::string dumped = RunResultJson(result).dump(-1, ' ', false, OutJson::error_handler_t::replace);
        EXPECT_EQ(Streamed(RunResultDocument(result)), dumped);
    }
}

}  // namespace
}  // namespace quorvane
