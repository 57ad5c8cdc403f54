#include "formats/run_document.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "io/json/json_input.h"
#include "run/run_request.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

constexpr uint64_t kBudget = uint64_t{1} << 30;

RunRequest Request(const std::string& params, std::vector<int32_t> pattern, int32_t noise, bool known, uint32_t seed) {
    RunRequest r;
    r.Params = params;
    r.Pattern = std::move(pattern);
    r.Noise = noise;
    r.Known = known;
    r.Seed = seed;
    return r;
}

TEST(RunDocument, RequestDocumentReadsBackAsTheSameRequest) {
    RunRequest own = Request(kParamsAnother, {4, 4, 9}, 35, true, 4000000000u);
    own.Geometry = SeriesParams{60, 300, 380, 45, 110};
    RunRequest tolerant = Request(kPreset1200, {1}, 0, false, 0);
    tolerant.Tolerance = 0;
    const RunRequest cases[] = {Request(kPreset200, {3, 11}, 10, false, 7), own, tolerant,
                                Request(kParamsAnother, {}, 0, true, 1)};
    for (const RunRequest& r : cases) {
        const OutJson doc = RunRequestJson(r);
        SCOPED_TRACE(doc.dump());
        EXPECT_EQ(doc.contains("geometry"), r.Geometry.has_value());
        EXPECT_EQ(doc.contains("tolerance"), r.Tolerance.has_value());
        EXPECT_EQ(ReadRunRequest(nlohmann::json::parse(doc.dump())), r);
    }
}

TEST(RunDocument, ToleranceAboveHalfALetterIsRefusedByName) {
    nlohmann::json doc = nlohmann::json::parse(RunRequestJson(Request(kPreset200, {3}, 0, false, 1)).dump());
    for (const int64_t tolerance : {int64_t{-1}, int64_t{11}, int64_t{2147483648LL}}) {
        doc["tolerance"] = tolerance;
        try {
            ReadRunRequest(doc);
            ADD_FAILURE() << "tolerance " << tolerance << " was accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find("field \"tolerance\""), std::string::npos) << e.what();
        }
    }
    doc["tolerance"] = 10;
    EXPECT_EQ(ReadRunRequest(doc).Tolerance, 10);
}

// Without noise the observable is the unobservable sequence, whose own arrangement costs minus its
// energy, which nothing else reaches: the division gives it back and the gap is 0.
TEST(RunDocument, NoiseFreeRunsAreRecoveredWithNoCostGap) {
    struct Case {
        const char* params;
        std::vector<int32_t> pattern;
        uint32_t seed;
    };
    const Case cases[] = {{kPreset200, {3, 11}, 5}, {kPreset600, {16, 2, 9}, 77}, {kPreset1200, {5}, 4000000000u}};
    for (const Case& c : cases) {
        for (const bool known : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.params << " seed " << c.seed << (known ? " known" : " unknown"));
            std::ostringstream diag;
            const RunResult r = ExecuteRun(Request(c.params, c.pattern, 0, known, c.seed), diag, kBudget);
            ASSERT_EQ(r.Outcome.Status, RunStatus::Completed) << r.Outcome.Message;
            ASSERT_TRUE(r.Metrics.has_value());
            const RunMetrics& m = *r.Metrics;
            EXPECT_TRUE(m.Recovered);
            EXPECT_EQ(m.TrueFragments, r.Task.FragNum);
            EXPECT_EQ(m.Exact, m.TrueFragments);
            EXPECT_EQ(m.Recall, 1.0);
            EXPECT_EQ(m.Hausdorff, 0);
            EXPECT_EQ(m.SeriesBoundariesExact, static_cast<int32_t>(c.pattern.size()) - 1);
            EXPECT_EQ(m.CostEstimate, r.Outcome.Cost);
            EXPECT_EQ(m.CostGap, 0);
            EXPECT_EQ(r.Tolerance, 10);
        }
    }
}

// Under noise the division may miss the truth, but never by choosing a dearer arrangement: the
// truth is one of its candidates (for the known count K is the true count). The truth's price is
// also checked against a sum of the local costs written out here.
TEST(RunDocument, UnderNoiseTheCostGapIsNeverNegative) {
    struct Case {
        const char* params;
        std::vector<int32_t> pattern;
        int32_t noise;
        uint32_t seeds;
    };
    const Case cases[] = {
        {kPreset200, {3, 11}, 40, 100}, {kPreset200, {7}, 150, 100},           {kPreset600, {16, 2, 9}, 100, 40},
        {kPreset600, {1, 1}, 400, 40},  {kPreset1200, {2, 20, 5, 8}, 200, 10},
    };
    int positiveGaps = 0;
    for (const Case& c : cases) {
        for (const bool known : {true, false}) {
            for (uint32_t seed = 1; seed <= c.seeds; ++seed) {
                SCOPED_TRACE(::testing::Message() << c.params << " noise " << c.noise << " seed " << seed
                                                  << (known ? " known" : " unknown"));
                std::ostringstream diag;
                const RunResult r = ExecuteRun(Request(c.params, c.pattern, c.noise, known, seed), diag, kBudget);
                ASSERT_EQ(r.Outcome.Status, RunStatus::Completed) << r.Outcome.Message;
                const RunMetrics& m = r.Metrics.value();
                ASSERT_TRUE(m.CostGap.has_value());
                EXPECT_GE(*m.CostGap, 0);
                EXPECT_EQ(m.CostTruth, division_fixtures::PriceOf(r.Task, r.Task.Unobservable));
                positiveGaps += *m.CostGap > 0 ? 1 : 0;
            }
        }
    }
    // The noise is strong enough that some runs do not give the truth back.
    EXPECT_GT(positiveGaps, 0);
}

TEST(RunDocument, StoppedRunHasSeedAndNoMetrics) {
    std::ostringstream diag;
    const RunResult r = ExecuteRun(Request(kPreset200, {1, 2, 3, 4, 5, 6}, 0, true, 99), diag, kBudget);
    EXPECT_EQ(r.Outcome.Status, RunStatus::Stopped);
    EXPECT_FALSE(r.Metrics.has_value());
    const OutJson doc = RunResultJson(r);
    EXPECT_EQ(doc.at("seed"), 99);
    EXPECT_TRUE(doc.at("metrics").is_null());
}

TEST(MetricsJson, NamesEveryFieldAndNullsTheAbsentOnes) {
    RunMetrics m;
    m.TrueFragments = 3;
    m.EstimatedFragments = 2;
    m.Found = 1;
    m.Precision = 0.5;
    m.CountError = -1;
    m.CostEstimate = -7;
    const nlohmann::ordered_json j = MetricsJson(m);
    const char* names[] = {"true_fragments",
                           "estimated_fragments",
                           "exact",
                           "found",
                           "precision",
                           "recall",
                           "position_error_max",
                           "position_error_mean",
                           "hausdorff",
                           "count_error",
                           "series_boundaries_exact",
                           "series_boundary_error_max",
                           "recovered",
                           "cost_estimate",
                           "cost_truth",
                           "cost_gap"};
    ASSERT_EQ(j.size(), std::size(names));
    std::size_t i = 0;
    for (const auto& item : j.items()) {
        EXPECT_EQ(item.key(), names[i++]);
    }
    EXPECT_EQ(j.at("true_fragments"), 3);
    EXPECT_EQ(j.at("precision"), 0.5);
    EXPECT_TRUE(j.at("recall").is_null());
    EXPECT_EQ(j.at("count_error"), -1);
    EXPECT_EQ(j.at("recovered"), false);
    EXPECT_EQ(j.at("cost_estimate"), -7);
    EXPECT_TRUE(j.at("cost_truth").is_null());
}

}  // namespace
}  // namespace quorvane
