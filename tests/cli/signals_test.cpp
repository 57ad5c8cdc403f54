// The fields a real signal brings to `divide`: variants of letters, takes, letters of several
// lengths, a price per fragment and a background, each answer checked in numbers, and every bad
// field refused by name.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

TEST(cliSignals, VariantsTakesAndPricesGiveTheirAnswers) {
    // The small example's letters a = (3, 1) and b = (-2, 2); its samples show a twice as loud at 1
    // and b twice as loud at 9.
    struct Case {
        const char* Name;
        json Changes;
        int64_t Cost;
        std::vector<int32_t> Positions;
        json Variants;  // null: no "fragment_variants" printed
    };
    const json loud = {0, 6, 2, 0, 0, -2, 2, 0, 0, -4, 4, 0};
    const Case cases[] = {
        {"one gain", {{"observable", loud}}, -62, {1, 5, 9}, nullptr},
        {"gains 1 and 2",
         {{"observable", loud}, {"variants", {{"gains", {1, 2}}}}},
         -80,
         {1, 5, 9},
         json::array({{{"gain", 2.0}, {"stretch", 1.0}},
                      {{"gain", 1.0}, {"stretch", 1.0}},
                      {{"gain", 2.0}, {"stretch", 1.0}}})},
        {"a second take",
         {{"observable", loud}, {"letters", {{{3, 1}, {6, 2}}, {-2, 2}}}},
         -72,
         {1, 5, 9},
         json::array({{{"gain", 1.0}, {"stretch", 1.0}, {"take", 2}},
                      {{"gain", 1.0}, {"stretch", 1.0}, {"take", 1}},
                      {{"gain", 1.0}, {"stretch", 1.0}, {"take", 1}}})},
        {"a price of 5 on three fragments", {{"fragment_cost", 5}}, -15, {1, 5, 9}, nullptr},
        {"letters of two lengths", {{"letters", {{3, 1}, {-2}}}}, -18, {1, 5, 9}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        json input = SmallDivideInput();
        input.merge_patch(c.Changes);
        const json doc = RunOk("divide", input);
        EXPECT_EQ(doc.at("cost").get<int64_t>(), c.Cost);
        EXPECT_EQ(Ints(doc.at("positions")), c.Positions);
        if (c.Variants.is_null()) {
            EXPECT_FALSE(doc.contains("fragment_variants"));
        } else {
            EXPECT_EQ(doc.at("fragment_variants"), c.Variants);
        }
        EXPECT_FALSE(doc.contains("background"));
    }
}

TEST(cliSignals, ABackgroundIsTakenAwayAndHandedBackWhenAsked) {
    json input = SmallDivideInput();
    json shifted = json::array();
    for (const int32_t v : Ints(input.at("observable"))) shifted.push_back(v + 1000);
    input["observable"] = shifted;
    input["background"] = {{"constant", 1000}};
    input["background_samples"] = true;
    const json doc = RunOk("divide", input);
    EXPECT_EQ(doc.at("cost").get<int64_t>(), -30);
    EXPECT_EQ(Ints(doc.at("positions")), (std::vector<int32_t>{1, 5, 9}));
    EXPECT_EQ(Ints(doc.at("background")), std::vector<int32_t>(12, 1000));

    // The median of the whole sequence is 1000 too: nine of its twelve samples are.
    input["background"] = {{"median", 0}};
    EXPECT_EQ(Ints(RunOk("divide", input).at("background")), std::vector<int32_t>(12, 1000));
}

TEST(cliSignals, BadModelFieldsAreRefusedByName) {
    struct Refusal {
        json Changes;
        const char* Error;
    };
    const Refusal refusals[] = {
        {{{"variants", {{"gains", json::array()}}}}, "\"variants.gains\": must hold at least one number"},
        {{{"variants", {{"stretches", {1, -1}}}}}, "\"variants.stretches[1]\": must be positive"},
        {{{"variants", {{"stretches", {"x"}}}}}, "\"variants.stretches[0]\": must be a number"},
        {{{"variants", {{"gain", {2}}}}}, "variants.gain"},
        {{{"variants", {{"stretches", {2}}}}}, "\"letters[0]\": shows 4 samples at its longest, more than FragLen = 2"},
        {{{"fragment_cost", -1}}, "\"fragment_cost\""},
        {{{"background", {{"median", 4}}}}, "\"background.median\": must be odd"},
        {{{"background", {{"median", 3}, {"constant", 1}}}}, "exactly one of"},
        {{{"background_samples", true}}, "\"background_samples\": only allowed with \"background\""},
        {{{"letters", {{3}, {-2}}}}, "\"letters[0]\": must hold exactly FragLen = 2 samples"},
        {{{"letters", {{3, 1, 5}, {-2, 2}}}}, "\"letters[0]\": shows 3 samples at its longest, more than FragLen = 2"},
        {{{"background", {{"constant", -2147483647}}}, {"observable", {2147483647, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
         "\"background\": a sample less its background does not fit in 32 bits"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.Error);
        json input = SmallDivideInput();
        input.merge_patch(r.Changes);
        const CliResult refused = CallCli({"divide", "-"}, input.dump());
        EXPECT_EQ(refused.Code, 2);
        EXPECT_NE(refused.Err.find(r.Error), std::string::npos) << refused.Err;
        EXPECT_TRUE(IsOneErrorLine(refused.Err)) << refused.Err;
    }
}

// A sequence file with a slow wave under its fragments: a running median takes the wave away, and
// the fragments found are those of the file without it.
TEST(cliSignals, BackgroundMedianOnTheCommandLine) {
    const std::string clean = ::testing::TempDir() + "quorvane_signals_clean.txt";
    const std::string wavy = ::testing::TempDir() + "quorvane_signals_wavy.txt";
    const std::string letters = ::testing::TempDir() + "quorvane_signals_letters.txt";
    std::vector<int32_t> y(3000, 0);
    const std::vector<int32_t> letter = {60, 120, 60, -60, -120, 60};
    for (int32_t at = 50; at < 2900; at += 290 + at % 7) std::copy(letter.begin(), letter.end(), y.begin() + at);
    {
        std::ofstream a(clean), b(wavy), l(letters);
        for (std::size_t i = 0; i < y.size(); ++i) {
            a << y[i] << '\n';
            b << y[i] + static_cast<int32_t>(std::lround(900 * std::sin(static_cast<double>(i) / 400))) << '\n';
        }
        l << "# letter\n60,120,60,-60,-120,60\n30,60,30,-30,-60,30\n";
    }
    const json base = {{"geometry", {{"TMin", 100}, {"TMax", 400}, {"AMin", 0}, {"AMid", 390}, {"BMid", 2600}}},
                       {"known", false},
                       {"pattern", {1}}};
    const auto positions = [&](std::vector<std::string> args) {
        const CliResult r = CallCli(args, base.dump());
        EXPECT_EQ(r.Code, 0) << r.Err;
        return r.Code == 0 ? Ints(r.Doc.at("positions")) : std::vector<int32_t>{};
    };
    const std::vector<int32_t> truth = positions({"divide", "-", "--sequence", clean, "--letters", letters});
    ASSERT_FALSE(truth.empty());
    EXPECT_NE(positions({"divide", "-", "--sequence", wavy, "--letters", letters}), truth);
    EXPECT_EQ(positions({"divide", "-", "--sequence", wavy, "--letters", letters, "--background-median", "41"}), truth);
    const CliResult alone = CallCli({"divide", "-", "--background-median", "41"}, base.dump());
    EXPECT_EQ(alone.Code, 2);
    EXPECT_NE(alone.Err.find("--background-median needs --sequence"), std::string::npos) << alone.Err;
    for (const std::string& path : {clean, wavy, letters}) std::remove(path.c_str());
}

// A run whose fragments are rendered at gains 0.5 and 2: with the gains the division knows them
// at noise 0, names the same variants as the truth, and without variants no field is added.
TEST(cliSignals, ARunRendersVariantsAndTheDivisionNamesThem) {
    json input = {{"params", "600 (Standard)"}, {"pattern", {3, 11}}, {"noise", 0}, {"known", false}, {"seed", 7}};
    EXPECT_FALSE(RunOk("run", input).contains("fragment_variants"));
    input["variants"] = {{"gains", {0.5, 2}}};
    const json doc = RunOk("run", input);
    const json& estimation = doc.at("estimation");
    EXPECT_EQ(estimation.at("positions"), doc.at("positions"));
    EXPECT_EQ(estimation.at("series_ends"), doc.at("series_ends"));
    EXPECT_EQ(estimation.at("samples"), doc.at("unobservable"));
    ASSERT_EQ(doc.at("fragment_variants").size(), doc.at("positions").size());
    EXPECT_EQ(estimation.at("fragment_variants"), doc.at("fragment_variants"));
    std::set<double> gains;
    for (const json& v : doc.at("fragment_variants")) gains.insert(v.at("gain").get<double>());
    EXPECT_EQ(gains, (std::set<double>{0.5, 2}));
    input["background"] = {{"median", 5}};
    const CliResult refused = CallCli({"run", "-"}, input.dump());
    EXPECT_EQ(refused.Code, 2);
    EXPECT_NE(refused.Err.find("\"background\": is for divide"), std::string::npos) << refused.Err;
}

// A study of loudness varying by half either way: at noise 0 every trial is recovered exactly.
TEST(cliSignals, AStudyOfVaryingLoudness) {
    const json input = {{"params", "600 (Standard)"},
                        {"pattern", {3, 11}},
                        {"noise", {0}},
                        {"counts", {"unknown"}},
                        {"trials", 4},
                        {"seed", 5},
                        {"variants", {{"gains", {0.5, 1, 1.5}}}}};
    const json doc = RunOk("study", input);
    const json& level = doc.at("levels").at(0);
    EXPECT_EQ(level.at("completed").get<int64_t>(), 4);
    EXPECT_EQ(level.at("exact_ratio").at("mean").get<double>(), 1.0);
}

}  // namespace
}  // namespace quorvane::cli::testing
