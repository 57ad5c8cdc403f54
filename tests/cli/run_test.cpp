#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

json RunInput(const std::string& params, const std::vector<int32_t>& pattern, int32_t noise, bool known,
              uint32_t seed) {
    return {{"params", params}, {"pattern", pattern}, {"noise", noise}, {"known", known}, {"seed", seed}};
}

void ExpectSameSeries(const json& run, const json& generated) {
    for (const char* field : {"geometry", "positions", "series_ends", "unobservable", "observable", "noise"}) {
        EXPECT_EQ(run.at(field), generated.at(field)) << field;
    }
}

// A run draws in the order generate does (alphabet, seed, series, noise), so both print the same
// series; then the run's division must recover it when there is no noise.
TEST(cliRun, CompletedRunRepeatsGenerateAndDividesIt) {
    struct Case {
        std::string params;
        json geometry;  // the run's own geometry, or null
        json generateGeometry;
        bool known;
    };
    const json own = {{"AMid", 60}, {"BMid", 300}, {"BMax", 380}, {"TMin", 45}, {"TMax", 110}};
    const json fresh = {{"AMid", 115}, {"BMid", 65}, {"BMax", 180}, {"TMin", 40}, {"TMax", 135}};
    const Case cases[] = {
        {"600 (Standard)", nullptr, nullptr, true},
        {"200 (Standard)", nullptr, nullptr, false},
        {"Another", own, own, true},
        {"Another", nullptr, fresh, false},  // a fresh program's own parameters are the 200 preset's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params + " " + c.geometry.dump());
        const std::vector<int32_t> pattern = {12, 3, 18};
        json input = RunInput(c.params, pattern, 0, c.known, 424242);
        json generate = {{"pattern", pattern}, {"noise", 0}, {"seed", 424242}};
        if (!c.geometry.is_null()) {
            input["geometry"] = c.geometry;
        }
        if (c.generateGeometry.is_null()) {
            generate["preset"] = c.params == "600 (Standard)" ? 600 : 200;
        } else {
            generate["geometry"] = c.generateGeometry;
        }
        const json doc = RunOk("run", input);
        EXPECT_EQ(doc.at("status"), "Completed");
        EXPECT_TRUE(doc.at("message").is_null());
        EXPECT_EQ(doc.at("preset_applied"), c.params != "Another");
        ExpectSameSeries(doc, RunOk("generate", generate));
        const json& e = doc.at("estimation");
        EXPECT_EQ(e.at("positions"), doc.at("positions"));
        EXPECT_EQ(e.at("series_ends"), doc.at("series_ends"));
        EXPECT_EQ(e.at("samples"), doc.at("unobservable"));
        EXPECT_LT(e.at("cost").get<int64_t>(), 0);
        EXPECT_EQ(doc.at("nsr"), 0.0);
        EXPECT_EQ(doc.at("all_nsr"), 0.0);
    }
}

TEST(cliRun, NoiseGivesPositiveRatios) {
    const json doc = RunOk("run", RunInput("1200 (Standard)", {1, 2}, 60, false, 8));
    EXPECT_EQ(doc.at("status"), "Completed");
    EXPECT_EQ(doc.at("observable").size(), 1200u);
    EXPECT_EQ(doc.at("estimation").at("samples").size(), 1200u);
    // The signal lives inside the fragments and the noise everywhere, so over all samples the
    // ratio is the larger one.
    EXPECT_GT(doc.at("nsr").get<double>(), 0.0);
    EXPECT_GT(doc.at("all_nsr").get<double>(), doc.at("nsr").get<double>());
}

// At the largest noise level the sums of squares pass 2^70: the printed ratios must still be the
// true ones. They are recomputed here from the printed sequences in long double (squares of 32-bit
// values are exact there, the sums lose at most a few units of 2^-64), and for the 1200 preset,
// KNOWN, pattern (3, 11), seed 1, they were also computed apart with exact fractions:
// NSR 716239792865361.5, All NSR 1464348843464951.
TEST(cliRun, RatiosAtTheLargestNoiseAreTheTrueOnes) {
    struct Case {
        bool Known;
        uint32_t Seed;
        double Nsr;  // 0: only the recomputation
        double AllNsr;
    };
    const Case cases[] = {{true, 1, 716239792865361.5, 1464348843464951.0}, {false, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Known ? "known" : "unknown");
        const json doc = RunOk("run", RunInput("1200 (Standard)", {3, 11}, 2147483647, c.Known, c.Seed));
        ASSERT_EQ(doc.at("status"), "Completed");
        const std::vector<int32_t> signal = Ints(doc.at("unobservable"));
        const std::vector<int32_t> noise = Ints(doc.at("noise"));
        const int32_t fragLen = doc.at("geometry").at("FragLen").get<int32_t>();
        // Inside: the first FragLen samples and every fragment's FragLen samples.
        std::vector<bool> inside(signal.size(), false);
        std::vector<int32_t> starts = Ints(doc.at("positions"));
        starts.push_back(0);
        for (int32_t p : starts) {
            for (int32_t j = 0; j < fragLen; ++j) {
                inside.at(static_cast<std::size_t>(p + j)) = true;
            }
        }
        long double noiseIn = 0, signalIn = 0, noiseAll = 0, signalAll = 0;
        for (std::size_t i = 0; i < signal.size(); ++i) {
            const long double n2 = static_cast<long double>(noise[i]) * noise[i];
            const long double s2 = static_cast<long double>(signal[i]) * signal[i];
            noiseAll += n2;
            signalAll += s2;
            noiseIn += inside[i] ? n2 : 0;
            signalIn += inside[i] ? s2 : 0;
        }
        EXPECT_DOUBLE_EQ(doc.at("nsr").get<double>(), static_cast<double>(noiseIn / signalIn));
        EXPECT_DOUBLE_EQ(doc.at("all_nsr").get<double>(), static_cast<double>(noiseAll / signalAll));
        if (c.Nsr != 0) {
            EXPECT_EQ(doc.at("nsr").get<double>(), c.Nsr);
            EXPECT_EQ(doc.at("all_nsr").get<double>(), c.AllNsr);
        }
    }
}

// A stopped run is an answer, not an input error: exit 0, the run's message, and a fresh
// program's empty records.
TEST(cliRun, StoppedRunReportsTheRunsMessage) {
    struct Case {
        std::vector<int32_t> pattern;
        const char* message;
    };
    const Case cases[] = {
        {{}, "Образец не содержит ни одной буквы."},
        {{1, 2, 3, 4, 5, 6}, "Слишком длинные слова в словаре!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const json doc = RunOk("run", RunInput("200 (Standard)", c.pattern, 10, true, 1));
        EXPECT_EQ(doc.at("status"), "Stopped");
        EXPECT_EQ(doc.at("message"), c.message);
        EXPECT_EQ(doc.at("preset_applied"), true);
        EXPECT_EQ(doc.at("geometry").at("N"), 200);
        EXPECT_EQ(doc.at("geometry").at("FragNum"), 0);
        for (const char* field : {"positions", "series_ends", "unobservable", "observable", "noise"}) {
            EXPECT_EQ(doc.at(field), json::array()) << field;
        }
        EXPECT_TRUE(doc.at("estimation").at("cost").is_null());
        EXPECT_EQ(doc.at("estimation").at("samples"), json::array());
        EXPECT_TRUE(doc.at("nsr").is_null());
        EXPECT_TRUE(doc.at("all_nsr").is_null());
    }
}

}  // namespace
}  // namespace quorvane::cli::testing
