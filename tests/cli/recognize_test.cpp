// The division that chooses the word, through the tool: the word and the fragments' letters it
// prints, the word's metrics against a truth, and the refusals of an open word that cannot be read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

/** A noise-free generated run of `pattern` on the 600 preset, as divide's input with the word left open. */
json OpenWordInput(const std::vector<int32_t>& pattern, const json& recognize, json& generated) {
    // The whole generated document goes back through `generated`, because the callers need its
    // positions and series ends as the truth. The fixed seed makes every call with the same
    // pattern give the same series.
    generated = RunOk("generate", json{{"preset", 600}, {"pattern", pattern}, {"noise", 0}, {"seed", 11}});
    // The pattern is deliberately not copied over: the division gets only the samples, the
    // geometry and the way the word is left open.
    return json{{"geometry", generated["geometry"]},
                {"alphabet", "standard"},
                {"observable", generated["observable"]},
                {"known", false},
                {"recognize", recognize}};
}

// Without noise the answer must equal what the generator placed, whether the word's length is
// given, the word is free, or the free word is limited to a few letters and pays for each switch.
// The last case lists the letters out of order and adds 9, which the series does not hold.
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
            // Series ends are running totals of fragments, so growing the vector to each end fills
            // just that series with its letter. With ends 2, 5, 6 and pattern 5, 12, 2 the result
            // is 5, 5, 12, 12, 12, 2.
            letters.resize(static_cast<std::size_t>(ends[s]), pattern[s]);
        }
        EXPECT_EQ(Ints(out["fragment_letters"]), letters) << recognize;
    }
}

// Checks relations that must hold between the certainty's figures and the answer, rather than
// fixed numbers, for both kinds of open word and with the count known and unknown.
TEST(CliRecognize, TheCertaintyOfARecognitionHasTheDivisionsFiguresAndLetterMargins) {
    for (const json& recognize : {json{{"length", 3}}, json{{"free", true}, {"switch_cost", 10}}}) {
        for (const bool known : {false, true}) {
            json generated;
            json in = OpenWordInput({5, 12, 2}, recognize, generated);
            in["certainty"] = json{{"counts", 2}};
            // Must come after OpenWordInput, which fills `generated`; there is one position for
            // each fragment.
            const std::size_t fragments = generated["positions"].size();
            // The input is built with the count unknown, so the known case has to switch the flag
            // and supply the count together.
            if (known) {
                in["known"] = true;
                in["fragments"] = fragments;
            }
            const json out = RunOk("divide", in);
            const std::string where = recognize.dump() + (known ? " known" : " unknown");
            const json& certainty = out["certainty"];
            const json& letters = certainty["letter_margins"];
            // A word of given length has one margin for each of its letters, here 3, while a free
            // word has one for each fragment.
            ASSERT_EQ(letters.size(), recognize.contains("length") ? 3 : fragments) << where;
            for (const json& m : letters) {
                // Without noise any other letter is dearer.
                EXPECT_GT(m.get<int64_t>(), 0) << where;
            }
            // The profile's least is the answer itself, at each of its positions.
            const json& profile = certainty["profile"];
            // The profile has an entry for each place a fragment can start, from 0 to N - FragLen
            // inclusive, hence the + 1. For 600 samples and letters of 20 that is 581 entries.
            ASSERT_EQ(profile.size(), static_cast<std::size_t>(generated["geometry"]["N"].get<int>() -
                                                               generated["geometry"]["FragLen"].get<int>() + 1));
            for (const json& p : out["positions"]) {
                // An entry is the least cost with a fragment starting there. Where the answer
                // itself has a fragment, nothing can be cheaper than the answer, so the two costs
                // are equal.
                EXPECT_EQ(profile[p.get<std::size_t>()], out["cost"]) << where;
            }
            EXPECT_EQ(certainty["margins"].size(), fragments) << where;
            bool ownCount = false;
            for (const json& c : certainty["cost_by_count"]) {
                // The answer is the cheapest division found, so no count listed may cost less; its
                // own count must be in the list at exactly the answer's cost, which the flag
                // gathers over the loop.
                EXPECT_GE(c["cost"].get<int64_t>(), out["cost"].get<int64_t>()) << where;
                ownCount = ownCount || (c["fragments"] == fragments && c["cost"] == out["cost"]);
            }
            EXPECT_TRUE(ownCount) << where;
            EXPECT_TRUE(certainty.contains("count_likelihoods")) << where;
        }
    }
}

// The series and the answer stay the same in both cases, and only the word named as true changes.
// Calling the last letter 9 when the samples hold 2 makes one word error and turns every fragment
// of the last series wrong, though all positions remain exact.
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
    // The second series end is the number of fragments before the third series. With 6 fragments
    // and ends 2, 5, 6 the last series has 6 - 5 = 1, so 5 letters would be right.
    const int lastSeries = fragments - Ints(generated["series_ends"])[1];
    for (const Case& c : {Case{{5, 12, 2}, 0, true}, Case{{5, 12, 9}, 1, false}}) {
        // Here the pattern is the truth to measure against; the word is still left open by the
        // recognize field.
        in["pattern"] = c.TrueWord;
        const json out = RunOk("divide", in);
        const json& m = out["metrics"];
        EXPECT_EQ(m["word_errors"], c.WordErrors);
        EXPECT_EQ(m["word_right"], c.Right);
        EXPECT_EQ(m["letters_right"], c.Right ? fragments : fragments - lastSeries);
        // Exact positions are not enough for a recovered series: with one wrong letter it counts
        // as not recovered.
        EXPECT_EQ(m["recovered"], c.Right);
        EXPECT_EQ(m["exact"], fragments);
    }
}

// Each case spoils one thing: a value out of range, too few letters to choose from, a letter
// outside the alphabet, options that exclude each other, or a key that is not known. The error
// must name the field to correct.
TEST(CliRecognize, AnOpenWordThatCannotBeReadIsRefusedByItsField) {
    struct Case {
        json Recognize;
        const char* Field;
    };
    // The names are matched with both quotes, so "recognize" alone is not satisfied by a message
    // about "recognize.length".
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
    // A truth with positions and series ends but no pattern leaves the word with nothing to be
    // compared to, so the missing pattern is the field named.
    json generated;
    json withTruth = OpenWordInput({1, 2}, json{{"length", 2}}, generated);
    withTruth["truth"] = {{"positions", generated["positions"]}, {"series_ends", generated["series_ends"]}};
    const CliResult r = CallCli({"divide", "-"}, withTruth.dump());
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("\"pattern\""), std::string::npos) << r.Err;
}

// Splits a row at every comma and knows no quoting, so a cell must not hold a comma itself; the
// pattern's letters are separated by spaces for that reason. An empty line gives no fields.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) {
        out.push_back(field);
    }
    // getline yields nothing after a final comma, so the last empty cell is added by hand: "a,b,"
    // gives "a", "b" and "". Without it a row ending in an empty cell would look one column short.
    if (!line.empty() && line.back() == ',') {
        out.emplace_back();
    }
    return out;
}

// Takes each row of a study, runs the same trial alone with `run`, and works out the two margins
// from that run's full certainty. The row must show the same numbers, which ties the study's short
// figures to the detailed ones.
TEST(CliRecognize, AStudyWithACertaintyGivesTheOpenWordsMarginsAsItsRunsDo) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quorvane-recognize-certain-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string csv = (dir / "rows.csv").string();
    const json study = json::parse(R"j({"params": "200 (Standard)", "random_pattern_length": 2, "noise": [0, 60],
        "counts": ["known", "unknown"], "trials": 2, "seed": 3, "recognize": {"length": 2}, "certainty": {"counts": 2}})j");
    const CliResult r = CallCli({"study", "-", "--csv", csv}, study.dump());
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::ifstream in(csv);
    std::string header;
    std::getline(in, header);
    const std::vector<std::string> names = Fields(header);
    int rows = 0;
    for (std::string line; std::getline(in, line); ++rows) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), names.size()) << line;
        const auto at = [&](const std::string& name) {
            const auto it = std::find(names.begin(), names.end(), name);
            // A column that is absent gives a word no margin can equal, so the comparison below
            // fails and shows it instead of reading past the row.
            return it == names.end() ? std::string("missing") : f[static_cast<std::size_t>(it - names.begin())];
        };
        std::vector<int32_t> pattern;
        std::istringstream letters(at("pattern"));
        // The cell holds numbers parted by spaces, and reading stops when none is left.
        for (int32_t v = 0; letters >> v;) {
            pattern.push_back(v);
        }
        // Pattern, noise, count and seed come from the row, as the study drew the pattern itself;
        // the recognize and certainty settings are the study's own. The seed is read as a 64-bit
        // number because an unsigned 32-bit one can exceed int.
        const json run = RunOk("run", json{{"params", "200 (Standard)"},
                                           {"pattern", pattern},
                                           {"noise", std::stoi(at("noise"))},
                                           {"known", at("count") == "known"},
                                           {"seed", std::stoll(at("seed"))},
                                           {"recognize", study["recognize"]},
                                           {"certainty", study["certainty"]}});
        const int64_t cost = run["estimation"]["cost"].get<int64_t>();
        const std::size_t count = run["estimation"]["positions"].size();
        std::optional<int64_t> countMargin;
        for (const json& c : run["certainty"]["cost_by_count"]) {
            // The answer's own count would give a difference of 0 and hide the margin, so only
            // other counts are compared. With a cost of -900 and other counts at -870 and -840 the
            // margin is 30.
            if (c["fragments"].get<std::size_t>() != count) {
                const int64_t d = c["cost"].get<int64_t>() - cost;
                countMargin = std::min(countMargin.value_or(d), d);
            }
        }
        std::optional<int64_t> marginMin;
        for (const json& m : run["certainty"]["margins"]) {
            // A margin may be null, and such entries take no part in the least.
            if (!m.is_null()) {
                marginMin = std::min(marginMin.value_or(m.get<int64_t>()), m.get<int64_t>());
            }
        }
        // With nothing to compare, the optional stays empty and the row must have an empty cell,
        // not a 0.
        EXPECT_EQ(countMargin ? std::to_string(*countMargin) : "", at("count_margin")) << line;
        EXPECT_EQ(marginMin ? std::to_string(*marginMin) : "", at("margin_min")) << line;
    }
    // Two noises, two ways of counting and two trials make 2 * 2 * 2 = 8 rows. The check also
    // keeps the loop from passing on an empty file.
    EXPECT_EQ(rows, 8);
    fs::remove_all(dir);
}

// The same replay of rows for a free word with a switch cost, this time comparing the word's
// metrics, the cost and the number of fragments found.
TEST(CliRecognize, AStudyEndsItsRowsWithTheWordsColumnsAndEachRowIsItsRunAgain) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quorvane-recognize-study-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string csv = (dir / "rows.csv").string();
    const json study = json::parse(R"j({"params": "600 (Standard)", "random_pattern_length": 3, "noise": [0, 90],
        "counts": ["known", "unknown"], "trials": 3, "seed": 4, "recognize": {"free": true, "switch_cost": 300}})j");
    const CliResult r = CallCli({"study", "-", "--csv", csv}, study.dump());
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::ifstream in(csv);
    std::string header;
    std::getline(in, header);
    // The word's columns stand at the very end, so the columns before them keep their places.
    EXPECT_TRUE(header.ends_with(",cost_gap,word_errors,word_right")) << header;
    const std::vector<std::string> names = Fields(header);
    int rows = 0;
    for (std::string line; std::getline(in, line); ++rows) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), names.size()) << line;
        const auto at = [&](const std::string& name) {
            return f[static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin())];
        };
        std::vector<int32_t> pattern;
        std::istringstream letters(at("pattern"));
        for (int32_t v = 0; letters >> v;) {
            pattern.push_back(v);
        }
        const json run = RunOk("run", json{{"params", "600 (Standard)"},
                                           {"pattern", pattern},
                                           {"noise", std::stoi(at("noise"))},
                                           {"known", at("count") == "known"},
                                           {"seed", std::stoll(at("seed"))},
                                           {"recognize", study["recognize"]}});
        const json& m = run["metrics"];
        EXPECT_EQ(std::to_string(m["word_errors"].get<int>()), at("word_errors")) << line;
        // The document has a boolean where the row has 1 or 0.
        EXPECT_EQ(m["word_right"].get<bool>() ? "1" : "0", at("word_right")) << line;
        EXPECT_EQ(std::to_string(m["cost_estimate"].get<int64_t>()), at("cost_estimate")) << line;
        EXPECT_EQ(std::to_string(m["found"].get<int>()), at("found")) << line;
        // Without noise a word whose neighbouring letters differ is read back whole.
        const bool distinct = std::adjacent_find(pattern.begin(), pattern.end()) == pattern.end();
        // A pattern such as 7, 7, 3 is left out of this check because equal neighbours show no
        // change of letter between their series.
        if (std::stoi(at("noise")) == 0 && distinct) {
            EXPECT_EQ(at("word_right"), "1") << line;
        }
    }
    // Two noises, two ways of counting and three trials: 2 * 2 * 3 = 12 rows.
    EXPECT_EQ(rows, 12);
    const json summary = json::parse(r.Out);
    for (const json& level : summary["levels"]) {
        EXPECT_TRUE(level.contains("letter_error_rate") && level.contains("word_right")) << level;
        // Every one of a level's three trials must count towards the share of words read right,
        // the noisy ones included.
        EXPECT_EQ(level["word_right"]["n"], 3) << level;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quorvane::cli::testing
