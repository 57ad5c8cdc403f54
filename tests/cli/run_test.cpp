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
