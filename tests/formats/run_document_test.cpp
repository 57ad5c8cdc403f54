/*
 * Checks the JSON documents that describe runs, and the runs themselves. Requests are written,
 * parsed again and compared, with bounds given in samples or in seconds, and faulty ones must
 * raise an InputError naming the field. Other tests pass a request to ExecuteRun and hold its
 * metrics to what the noise level allows. The last ones fix how stopped runs and absent metrics
 * appear in the output.
 */
#include "formats/run_document.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "formats/divide_document.h"
#include "formats/study_document.h"
#include "io/json/json_input.h"
#include "run/run_request.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

// 2^30, the budget handed to each ExecuteRun call here.
constexpr uint64_t kBudget = uint64_t{1} << 30;

// Leaves Geometry and Tolerance untouched, so a test that wants either sets it on the returned
// request.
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
    // The seed lies above the largest int32_t, 2147483647, so it survives only if it is written
    // and read as unsigned.
    RunRequest own = Request(kParamsAnother, {4, 4, 9}, 35, true, 4000000000u);
    own.Geometry = SeriesParams{60, 300, 380, 45, 110};
    RunRequest tolerant = Request(kPreset1200, {1}, 0, false, 0);
    // A tolerance of 0 is a value of its own: it must appear in the document, whereas an unset one
    // leaves the key out.
    tolerant.Tolerance = 0;
    const RunRequest cases[] = {Request(kPreset200, {3, 11}, 10, false, 7), own, tolerant,
                                Request(kParamsAnother, {}, 0, true, 1)};
    for (const RunRequest& r : cases) {
        const OutJson doc = RunRequestJson(r);
        SCOPED_TRACE(doc.dump());
        EXPECT_EQ(doc.contains("geometry"), r.Geometry.has_value());
        EXPECT_EQ(doc.contains("tolerance"), r.Tolerance.has_value());
        // Goes through text, so what is read is what a file would hold and not the in-memory value
        // of the writer; only the parsed form is compared with the request.
        EXPECT_EQ(ReadRunRequest(nlohmann::json::parse(doc.dump())), r);
    }
}

// Bounds in seconds at a rate are the samples they round to, halves up; the rest of each document
// reads as before.
TEST(RunDocument, BoundsInSecondsAtARateReadAsTheSamplesTheyRoundTo) {
    const nlohmann::json run = nlohmann::json::parse(
        R"({"params": "Another", "geometry": {"AMid": 95, "BMid": 420, "BMax": 480, "TMin": 45, "TMax": 150},
            "pattern": [3, 11], "noise": 10, "known": true, "seed": 4})");
    nlohmann::json runSeconds = run;
    runSeconds["rate"] = 200;
    // Keeps BMax alone in samples, since a bound given both here and in seconds is refused. The
    // two objects together must supply all five bounds.
    runSeconds["geometry"] = {{"BMax", 480}};
    // 0.2249 s is 44.98 samples; 0.7475 s is 149.5, a half, up to 150.
    runSeconds["geometry_seconds"] = {{"AMid", 0.475}, {"BMid", 2.1}, {"TMin", 0.2249}, {"TMax", 0.7475}};
    EXPECT_EQ(ReadRunRequest(runSeconds), ReadRunRequest(run));
    nlohmann::json allInSeconds = run;
    allInSeconds.erase("geometry");
    // A rate below 1 works the same way: 190 s at 0.5 samples a second is 95 samples, and 300 s is
    // 150.
    allInSeconds["rate"] = 0.5;
    allInSeconds["geometry_seconds"] = {{"AMid", 190}, {"BMid", 840}, {"BMax", 960}, {"TMin", 90}, {"TMax", 300}};
    EXPECT_EQ(ReadRunRequest(allInSeconds), ReadRunRequest(run));
    nlohmann::json rateAlone = run;
    // Without bounds in seconds a valid rate changes nothing in the request.
    rateAlone["rate"] = 8000;
    EXPECT_EQ(ReadRunRequest(rateAlone), ReadRunRequest(run));

    nlohmann::json study = run;
    // A study takes `counts` where a run takes `known`, so that key must go; `noise` and `pattern`
    // come back as the lists a study reads.
    for (const char* key : {"noise", "known", "pattern"}) study.erase(key);
    study.update(nlohmann::json::parse(R"({"pattern": [2], "noise": [0], "counts": ["known"], "trials": 1})"));
    nlohmann::json studySeconds = study;
    studySeconds["rate"] = 100;
    // TMin moves from samples to seconds, 0.45 s at 100 being the 45 samples it had, while the
    // other four bounds stay where they were.
    studySeconds["geometry"].erase("TMin");
    studySeconds["geometry_seconds"] = {{"TMin", 0.45}};
    EXPECT_EQ(ReadStudyRequest(studySeconds).Geometry, ReadStudyRequest(study).Geometry);

    const nlohmann::json divide = nlohmann::json::parse(
        R"({"geometry": {"N": 12, "FragLen": 2, "TMin": 3, "TMax": 4, "AMin": 0, "AMid": 2, "BMid": 7, "BMax": 10},
            "letters": [[3, 1], [-2, 2]], "pattern": [1, 2], "observable": [0, 3, 1, 0, 0, -2, 3, 0, 0, -2, 2, 0],
            "known": false})");
    nlohmann::json divideSeconds = divide;
    divideSeconds["rate"] = 4;
    // N and FragLen stay in samples; only the six bounds move. At rate 4, BMid of 1.7 s is 6.8
    // samples and rounds to 7, while the other five come out whole.
    for (const char* key : {"TMin", "TMax", "AMin", "AMid", "BMid", "BMax"}) divideSeconds["geometry"].erase(key);
    divideSeconds["geometry_seconds"] = {{"TMin", 0.75}, {"TMax", 1},   {"AMin", 0},
                                         {"AMid", 0.5},  {"BMid", 1.7}, {"BMax", 2.5}};
    const DivideRequest want = ReadDivideRequest(divide);
    const DivideRequest got = ReadDivideRequest(divideSeconds);
    EXPECT_EQ(
        std::vector<int32_t>({got.N, got.FragLen, got.TMin, got.TMax, got.AMin, got.AMid, got.BMid, got.BMax}),
        std::vector<int32_t>({want.N, want.FragLen, want.TMin, want.TMax, want.AMin, want.AMid, want.BMid, want.BMax}));

    // `patch` is laid over the valid run document and `field` is the path the error must name. A
    // null in the patch removes the key instead of storing a null.
    struct Case {
        nlohmann::json patch;
        const char* field;
    };
    // The first entry has seconds but no rate, and the third a bad rate with no seconds to apply
    // it to. The fourth keeps the run's geometry, so TMin is given twice; later entries remove it
    // to reach the check of the value itself. 1e9 s at a rate of 1e9 would be 1e18 samples, far
    // beyond 32 bits. The last shows that bounds in seconds are refused beside a named preset.
    const Case refused[] = {
        {{{"geometry_seconds", {{"TMin", 0.2}}}}, "geometry_seconds"},
        {{{"rate", 0}, {"geometry_seconds", {{"TMin", 0.2}}}}, "rate"},
        {{{"rate", "fast"}}, "rate"},
        {{{"rate", 200}, {"geometry_seconds", {{"TMin", 0.2}}}}, "geometry_seconds.TMin"},
        {{{"rate", 200}, {"geometry", nullptr}, {"geometry_seconds", {{"TMin", -0.2}}}}, "geometry_seconds.TMin"},
        {{{"rate", 200}, {"geometry", nullptr}, {"geometry_seconds", {{"TMin", "0.2"}}}}, "geometry_seconds.TMin"},
        {{{"rate", 1e9}, {"geometry", nullptr}, {"geometry_seconds", {{"TMin", 1e9}}}}, "geometry_seconds.TMin"},
        {{{"rate", 200}, {"geometry", nullptr}, {"geometry_seconds", {{"N", 3}}}}, "geometry_seconds.N"},
        {{{"params", "600 (Standard)"}, {"geometry", nullptr}, {"rate", 200}, {"geometry_seconds", {{"TMin", 0.2}}}},
         "geometry_seconds"},
    };
    for (const Case& c : refused) {
        nlohmann::json doc = run;
        for (const auto& [key, value] : c.patch.items()) {
            if (value.is_null()) {
                doc.erase(key);
            } else {
                doc[key] = value;
            }
        }
        SCOPED_TRACE(doc.dump());
        try {
            ReadRunRequest(doc);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& e) {
            // Finding the text at position 0 means the message starts with it, and the closing
            // quote keeps "geometry_seconds" from matching "geometry_seconds.TMin".
            EXPECT_EQ(std::string(e.what()).rfind("field \"" + std::string(c.field) + "\"", 0), 0u) << e.what();
        }
    }
}

TEST(RunDocument, ToleranceAboveHalfALetterIsRefusedByName) {
    nlohmann::json doc = nlohmann::json::parse(RunRequestJson(Request(kPreset200, {3}, 0, false, 1)).dump());
    // Takes one value below the range, one just above the limit of 10, and 2147483648, which would
    // turn negative if it were narrowed to 32 bits before the check.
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
            // An ASSERT leaves the whole test at once, which keeps the metrics below from being
            // read when a run did not complete.
            ASSERT_EQ(r.Outcome.Status, RunStatus::Completed) << r.Outcome.Message;
            ASSERT_TRUE(r.Metrics.has_value());
            const RunMetrics& m = *r.Metrics;
            EXPECT_TRUE(m.Recovered);
            EXPECT_EQ(m.TrueFragments, r.Task.FragNum);
            EXPECT_EQ(m.Exact, m.TrueFragments);
            EXPECT_EQ(m.Recall, 1.0);
            EXPECT_EQ(m.Hausdorff, 0);
            // Only boundaries between series count, one fewer than the pattern has entries: {16,
            // 2, 9} gives 2 and {5} gives 0.
            EXPECT_EQ(m.SeriesBoundariesExact, static_cast<int32_t>(c.pattern.size()) - 1);
            EXPECT_EQ(m.CostEstimate, r.Outcome.Cost);
            EXPECT_EQ(m.CostGap, 0);
            // The request sets no tolerance, so this is the default the run filled in, the same
            // for all three presets.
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
            // Seeds start at 1 and include the last, so the table makes 290 runs for each setting
            // of `known`, 580 in all.
            for (uint32_t seed = 1; seed <= c.seeds; ++seed) {
                SCOPED_TRACE(::testing::Message() << c.params << " noise " << c.noise << " seed " << seed
                                                  << (known ? " known" : " unknown"));
                std::ostringstream diag;
                const RunResult r = ExecuteRun(Request(c.params, c.pattern, c.noise, known, seed), diag, kBudget);
                ASSERT_EQ(r.Outcome.Status, RunStatus::Completed) << r.Outcome.Message;
                const RunMetrics& m = r.Metrics.value();
                ASSERT_TRUE(m.CostGap.has_value());
                EXPECT_GE(*m.CostGap, 0);
                // PriceOf sums the costs apart from the code under test, so a mistake shared by
                // the estimate and the truth would not cancel out in the gap.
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
    // Stopping is reported as a status and not thrown, so the result can still be written as a
    // document.
    const RunResult r = ExecuteRun(Request(kPreset200, {1, 2, 3, 4, 5, 6}, 0, true, 99), diag, kBudget);
    EXPECT_EQ(r.Outcome.Status, RunStatus::Stopped);
    EXPECT_FALSE(r.Metrics.has_value());
    const OutJson doc = RunResultJson(r);
    // The seed is kept so that the run can be repeated, and `metrics` stays in the document as
    // null; at() would throw if the key were missing.
    EXPECT_EQ(doc.at("seed"), 99);
    EXPECT_TRUE(doc.at("metrics").is_null());
}

TEST(MetricsJson, NamesEveryFieldAndNullsTheAbsentOnes) {
    // Sets some fields and leaves the rest at their defaults, so both given and absent values
    // reach the writer.
    RunMetrics m;
    m.TrueFragments = 3;
    m.EstimatedFragments = 2;
    m.Found = 1;
    m.Precision = 0.5;
    m.CountError = -1;
    m.CostEstimate = -7;
    const nlohmann::ordered_json j = MetricsJson(m);
    // The order matters as well as the names: ordered_json keeps keys as they were inserted, and
    // the loop compares them one by one.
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
    // Must come before the loop, which steps through `names` once per key and would run past its
    // end if the document had more keys.
    ASSERT_EQ(j.size(), std::size(names));
    std::size_t i = 0;
    for (const auto& item : j.items()) {
        EXPECT_EQ(item.key(), names[i++]);
    }
    EXPECT_EQ(j.at("true_fragments"), 3);
    EXPECT_EQ(j.at("precision"), 0.5);
    // Null although Found and TrueFragments are set: the writer passes on what the metrics hold
    // and works out no missing ratio. `recovered` has no absent state and reads false.
    EXPECT_TRUE(j.at("recall").is_null());
    EXPECT_EQ(j.at("count_error"), -1);
    EXPECT_EQ(j.at("recovered"), false);
    EXPECT_EQ(j.at("cost_estimate"), -7);
    EXPECT_TRUE(j.at("cost_truth").is_null());
}

}  // namespace
}  // namespace quorvane
