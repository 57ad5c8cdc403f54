/*
 * Runs the alphabet and generate subcommands and judges them by the JSON they print.
 * ExpectValidSeries is the centre: it checks the bounds on the count, positions and series ends,
 * then rebuilds the noise-free series from those positions and a separate call for the letters,
 * and compares it with the printed one. The generate tests supply presets, an own geometry and
 * fixed seeds, and also check that equal input gives an equal document.
 */
#include <set>

#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

// A gtest ASSERT cannot be used in a function that returns a value, so a bad exit code is only
// recorded here; a document without "letters" then ends the test through the exception thrown by
// at().
std::vector<std::vector<int32_t>> StandardLetters() {
    const CliResult r = CallCli({"alphabet"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    return r.Doc.at("letters").get<std::vector<std::vector<int32_t>>>();
}

TEST(cliAlphabet, PrintsTheLettersOfAStartedProgram) {
    const std::vector<std::vector<int32_t>> letters = StandardLetters();
    // Fatal on purpose: the fixed indices below, up to letters[15], need the full list.
    ASSERT_EQ(letters.size(), 21u);
    for (const auto& letter : letters) {
        EXPECT_EQ(letter.size(), 20u);
    }
    EXPECT_EQ(letters[0], std::vector<int32_t>(20, 60));
    EXPECT_EQ(letters[2],
              (std::vector<int32_t>{0, 14, 28, 41, 53, 64, 72, 79, 84, 86, 86, 84, 79, 72, 64, 53, 41, 28, 14, 0}));
    // Letter 16 is the first random one: it shows that the generator started from its start state.
    EXPECT_EQ(std::vector<int32_t>(letters[15].begin(), letters[15].begin() + 5),
              (std::vector<int32_t>{14, 58, 11, 35, 94}));
}

// The seed stays unsigned, so 4294967295 is written as a positive number and not as -1.
json GenerateInput(int32_t preset, const std::vector<int32_t>& pattern, int32_t noise, uint32_t seed) {
    return {{"preset", preset}, {"pattern", pattern}, {"noise", noise}, {"seed", seed}};
}

// The letter of fragment j (1-based): that of the series whose end is the first at or after j.
int32_t LetterOfFragment(const std::vector<int32_t>& seriesEnds, const std::vector<int32_t>& pattern, int32_t j) {
    // The search has no end check, so j must not exceed the last series end. With ends {2, 5} and
    // pattern {3, 11}, fragment 2 stops at s = 0 and gives letter 3, while fragment 3 moves on to
    // s = 1 and gives letter 11.
    std::size_t s = 0;
    while (seriesEnds[s] < j) {
        ++s;
    }
    return pattern[s];
}

// Everything a generated series must satisfy, checked from the printed document alone.
void ExpectValidSeries(const json& doc, const std::vector<int32_t>& pattern, bool noiseFree) {
    const json& g = doc.at("geometry");
    const int32_t m = g.at("FragNum");
    const int32_t k = static_cast<int32_t>(pattern.size());
    // A series needs at least one fragment, so a pattern longer than KMin raises the lower bound
    // on the count: three letters under KMin 1 still need 3 fragments.
    EXPECT_GE(m, std::max(k, g.at("KMin").get<int32_t>()));
    EXPECT_LE(m, g.at("KMax").get<int32_t>());

    const std::vector<int32_t> pos = Ints(doc.at("positions"));
    ASSERT_EQ(pos.size(), static_cast<std::size_t>(m));
    EXPECT_GE(pos.front(), 0);
    EXPECT_LE(pos.front(), g.at("AMid").get<int32_t>());
    for (std::size_t i = 1; i < pos.size(); ++i) {
        EXPECT_GE(pos[i] - pos[i - 1], g.at("TMin").get<int32_t>());
        EXPECT_LE(pos[i] - pos[i - 1], g.at("TMax").get<int32_t>());
    }
    EXPECT_GE(pos.back(), g.at("BMid").get<int32_t>());
    EXPECT_LE(pos.back(), g.at("BMax").get<int32_t>());

    const std::vector<int32_t> ends = Ints(doc.at("series_ends"));
    ASSERT_EQ(ends.size(), pattern.size());
    EXPECT_GE(ends.front(), 1);
    // Strictly increasing ends mean that no series is empty; together with the last end being m,
    // they assign each of the m fragments to exactly one series.
    for (std::size_t s = 1; s < ends.size(); ++s) {
        EXPECT_LT(ends[s - 1], ends[s]);
    }
    EXPECT_EQ(ends.back(), m);

    const std::vector<std::vector<int32_t>> letters = StandardLetters();
    const int32_t n = g.at("N");
    // Samples outside the fragments must stay 0. Copying a letter in, instead of adding it, is
    // enough because the geometries used here have TMin of 30 or more and letters are 20 samples
    // long, so fragments cannot overlap.
    std::vector<int32_t> expected(static_cast<std::size_t>(n), 0);
    for (int32_t j = 1; j <= m; ++j) {
        // Both letters and fragments are numbered from 1 in the document, hence the two shifts by
        // one to vector indices.
        const auto& letter = letters[static_cast<std::size_t>(LetterOfFragment(ends, pattern, j) - 1)];
        std::copy(letter.begin(), letter.end(), expected.begin() + pos[static_cast<std::size_t>(j - 1)]);
    }
    const std::vector<int32_t> unobservable = Ints(doc.at("unobservable"));
    const std::vector<int32_t> observable = Ints(doc.at("observable"));
    const std::vector<int32_t> noise = Ints(doc.at("noise"));
    EXPECT_EQ(unobservable, expected);
    ASSERT_EQ(observable.size(), static_cast<std::size_t>(n));
    ASSERT_EQ(noise.size(), static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(observable[static_cast<std::size_t>(i)],
                  unobservable[static_cast<std::size_t>(i)] + noise[static_cast<std::size_t>(i)]);
    }
    // Amplitude 0 must leave every sample untouched. For any other amplitude it is enough that one
    // sample differs from 0; the size of the noise is not checked here.
    if (noiseFree) {
        EXPECT_EQ(noise, std::vector<int32_t>(static_cast<std::size_t>(n), 0));
    } else {
        EXPECT_NE(noise, std::vector<int32_t>(static_cast<std::size_t>(n), 0));
    }
}

TEST(cliGenerate, PresetSeriesKeepEveryInvariant) {
    struct Case {
        int32_t preset, kMin, kMax, bMid;
        std::vector<int32_t> pattern;
        int32_t noise;
        uint32_t seed;
    };
    // The seeds include both ends of uint32. For preset 600, KMin = floor((465 - 115 + 134) / 135)
    // + 1 = 4 and KMax = floor(580 / 40) + 1 = 15. For preset 200, BMid 65 lies below AMid 115, so
    // a single fragment can satisfy both end conditions and KMin is 1.
    const Case cases[] = {
        {200, 1, 5, 65, {3, 11}, 0, 1},
        {200, 1, 5, 65, {16, 21, 4}, 15, 4294967295u},
        {600, 4, 15, 465, {1, 2, 3, 4, 5}, 40, 0},
        {1200, 9, 30, 1065, {7}, 0, 123456789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "preset " << c.preset << " seed " << c.seed);
        const json doc = RunOk("generate", GenerateInput(c.preset, c.pattern, c.noise, c.seed));
        const json& g = doc.at("geometry");
        EXPECT_EQ(g.at("N"), c.preset);
        EXPECT_EQ(g.at("KMin"), c.kMin);
        EXPECT_EQ(g.at("KMax"), c.kMax);
        EXPECT_EQ(g.at("TMin"), 40);
        EXPECT_EQ(g.at("TMax"), 135);
        EXPECT_EQ(g.at("FragLen"), 20);
        EXPECT_EQ(g.at("AMin"), 0);
        EXPECT_EQ(g.at("AMid"), 115);
        EXPECT_EQ(g.at("BMid"), c.bMid);
        EXPECT_EQ(g.at("BMax"), c.preset - 20);
        ExpectValidSeries(doc, c.pattern, c.noise == 0);
    }
}

TEST(cliGenerate, ThreeLetterPatternDrawsThreeToFiveFragmentsAndTheSeedDecides) {
    std::set<int32_t> counts;
    // The lower end 3 comes from the pattern length, as KMin is 1 for this preset, and the upper
    // end 5 is KMax. The seeds are fixed, so the set of counts does not vary between runs; adding
    // or removing seeds may change which counts turn up.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        counts.insert(
            RunOk("generate", GenerateInput(200, {1, 2, 3}, 0, seed)).at("geometry").at("FragNum").get<int32_t>());
    }
    EXPECT_EQ(counts, (std::set<int32_t>{3, 4, 5}));

    const json a = RunOk("generate", GenerateInput(200, {5, 9}, 30, 77));
    EXPECT_EQ(RunOk("generate", GenerateInput(200, {5, 9}, 30, 77)), a);
    EXPECT_NE(RunOk("generate", GenerateInput(200, {5, 9}, 30, 78)).at("observable"), a.at("observable"));
}

TEST(cliGenerate, OwnGeometryIsCheckedAndBoundedAsARunDoes) {
    const std::vector<int32_t> pattern = {2, 19, 8};
    // Just five bounds are given; N, KMin and KMax have to be derived by the tool.
    const json input = {{"geometry", {{"AMid", 100}, {"BMid", 250}, {"BMax", 280}, {"TMin", 40}, {"TMax", 120}}},
                        {"pattern", pattern},
                        {"noise", 5},
                        {"seed", 31337}};
    const json doc = RunOk("generate", input);
    const json& g = doc.at("geometry");
    // SetBounds: N from BMax, KMin 3 = floor((250 - 100 + 119) / 120) + 1, KMax 8 = floor(280 / 40) + 1.
    EXPECT_EQ(g.at("N"), 300);
    EXPECT_EQ(g.at("KMin"), 3);
    EXPECT_EQ(g.at("KMax"), 8);
    EXPECT_EQ(g.at("AMid"), 100);
    EXPECT_EQ(g.at("BMid"), 250);
    EXPECT_EQ(g.at("TMax"), 120);
    ExpectValidSeries(doc, pattern, false);
}

TEST(cliGenerate, PrintedGeometryFedBackGivesTheSameSeries) {
    const json first[] = {
        GenerateInput(600, {4, 17}, 12, 2024),
        {{"geometry", {{"AMid", 50}, {"BMid", 250}, {"BMax", 380}, {"TMin", 30}, {"TMax", 90}}},
         {"pattern", {21, 1, 13}},
         {"noise", 0},
         {"seed", 9}},
    };
    for (json input : first) {
        const json doc = RunOk("generate", input);
        // A preset and a geometry together are refused, so the preset has to go before the printed
        // geometry is put in; for the second input, which has none, the erase does nothing. The
        // loop copies each input because the array is const.
        input.erase("preset");
        input["geometry"] = doc.at("geometry");
        EXPECT_EQ(RunOk("generate", input), doc);
    }
}

}  // namespace
}  // namespace quorvane::cli::testing
