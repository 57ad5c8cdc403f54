// The division that chooses the word, through the tool: the word and the fragments' letters it
// prints, the word's metrics against a truth, and the refusals of an open word that cannot be read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

/** A noise-free generated run of `pattern` on the 600 preset, as divide's input with the word left open. */
json OpenWordInput(const std::vector<int32_t>& pattern, const json& recognize, json& generated) {
    generated = RunOk("generate", json{{"preset", 600}, {"pattern", pattern}, {"noise", 0}, {"seed", 11}});
    return json{{"geometry", generated["geometry"]},
                {"alphabet", "standard"},
                {"observable", generated["observable"]},
                {"known", false},
                {"recognize", recognize}};
}

TEST(CliRecognize, PrintsTheWordAndEachFragmentsLetterWithoutBeingToldThePattern) {
    const std::vector<int32_t> pattern{5, 12, 2};
    for (const json& recognize : {json{{"length", 3}}, json{{"free", true}},
                                  json{{"free", true}, {"switch_cost", 50}, {"letters", {12, 2, 5, 9}}}}) {
        json generated;
        const json out = RunOk("divide", OpenWordInput(pattern, recognize, generated));
        EXPECT_EQ(Ints(out["word"]), pattern) << recognize;
        EXPECT_EQ(out["positions"], generated["positions"]) << recognize;
        EXPECT_EQ(out["series_ends"], generated["series_ends"]) << recognize;
        std::vector<int32_t> letters;
        const std::vector<int32_t> ends = Ints(generated["series_ends"]);
        for (std::size_t s = 0; s < ends.size(); ++s) {
            letters.resize(static_cast<std::size_t>(ends[s]), pattern[s]);
        }
        EXPECT_EQ(Ints(out["fragment_letters"]), letters) << recognize;
    }
}

TEST(CliRecognize, MetricsAgainstATrueWordCountWordErrorsAndLettersRight) {
    json generated;
    json in = OpenWordInput({5, 12, 2}, json{{"length", 3}, {"letters", {5, 12, 2}}}, generated);
    in["truth"] = {{"positions", generated["positions"]}, {"series_ends", generated["series_ends"]}};
    struct Case {
        std::vector<int32_t> TrueWord;
        int WordErrors;
        bool Right;
    };
    const int fragments = static_cast<int>(generated["positions"].size());
    const int lastSeries = fragments - Ints(generated["series_ends"])[1];
    for (const Case& c : {Case{{5, 12, 2}, 0, true}, Case{{5, 12, 9}, 1, false}}) {
        in["pattern"] = c.TrueWord;
        const json out = RunOk("divide", in);
        const json& m = out["metrics"];
        EXPECT_EQ(m["word_errors"], c.WordErrors);
        EXPECT_EQ(m["word_right"], c.Right);
        EXPECT_EQ(m["letters_right"], c.Right ? fragments : fragments - lastSeries);
        EXPECT_EQ(m["recovered"], c.Right);
        EXPECT_EQ(m["exact"], fragments);
    }
}

TEST(CliRecognize, AnOpenWordThatCannotBeReadIsRefusedByItsField) {
    struct Case {
        json Recognize;
        const char* Field;
    };
    const Case cases[] = {
        {json{{"length", 0}}, "\"recognize.length\""},
        {json{{"length", 16}}, "\"recognize.length\""},
        {json{{"length", 2}, {"letters", {4}}}, "\"recognize.letters\""},
        {json{{"length", 2}, {"letters", {22}}}, "\"recognize.letters\""},
        {json{{"free", true}, {"switch_cost", -1}}, "\"recognize.switch_cost\""},
        {json{{"free", false}}, "\"recognize.free\""},
        {json{{"free", true}, {"length", 2}}, "\"recognize\""},
        {json{{"length", 2}, {"switch_cost", 3}}, "\"recognize.switch_cost\""},
        {json{{"free", true}, {"colour", 1}}, "\"recognize.colour\""},
    };
    for (const Case& c : cases) {
        json generated;
        const CliResult r = CallCli({"divide", "-"}, OpenWordInput({1, 2}, c.Recognize, generated).dump());
        EXPECT_EQ(r.Code, 2) << c.Recognize;
        EXPECT_TRUE(IsOneErrorLine(r.Err)) << r.Err;
        EXPECT_NE(r.Err.find(c.Field), std::string::npos) << r.Err;
    }
    json generated;
    json withTruth = OpenWordInput({1, 2}, json{{"length", 2}}, generated);
    withTruth["truth"] = {{"positions", generated["positions"]}, {"series_ends", generated["series_ends"]}};
    const CliResult r = CallCli({"divide", "-"}, withTruth.dump());
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("\"pattern\""), std::string::npos) << r.Err;
}

}  // namespace
}  // namespace quorvane::cli::testing
