#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/division_bytes.h"
#include "formats/study_csv.h"
#include "formats/study_document.h"
#include "io/json/json_input.h"
#include "run/memory_price.h"
#include "study/study_request.h"
#include "study/study_runner.h"
#include "study/study_session.h"
#include "study/study_summary.h"
#include "core/processors.h"
#include "tests/study/study_fixtures.h"

namespace quorvane {
namespace {

using namespace study_fixtures;

using nlohmann::json;

TEST(StudySeed, SplitMixOfBaseAndTrial) {
    struct Case {
        uint32_t base;
        uint32_t j;
        uint32_t seed;
    };
    // Computed apart from this code, with Python's integers.
    const Case cases[] = {{0, 0, 2065550767u}, {0, 1, 2298633409u}, {0, 2, 479680206u}, {4294967295u, 7, 1083505621u}};
    for (const Case& c : cases) {
        EXPECT_EQ(TrialSeed(c.base, c.j), c.seed) << c.base << " " << c.j;
    }
}

// Every row is the run of its seed, pattern, noise and count on its own, although both counts
// divide one generated sequence.
TEST(StudyTrial, EachRowIsItsRunAlone) {
    for (const json& doc : {SmallStudy(), RandomStudy()}) {
        const StudyRequest request = ReadStudyRequest(doc);
        SCOPED_TRACE(doc.dump());
        bool someMissed = false;
        for (int64_t j = 0; j < request.TotalTrials(); ++j) {
            std::ostringstream diag;
            const TrialRows trial = RunTrial(request, j, diag, kBudget);
            ASSERT_EQ(trial.Rows.size(), 2u);
            for (const StudyRow& row : trial.Rows) {
                const RunRequest run = TrialRunRequest(request, j, row.Known);
                TrialRows alone{j, {StudyRowOf(ExecuteRun(run, diag, kBudget), run, j, request.RandomPattern())}};
                TrialRows mine{j, {row}};
                EXPECT_EQ(StudyRowsCsv(mine, request.RandomPattern()), StudyRowsCsv(alone, request.RandomPattern()));
                ASSERT_TRUE(row.Metrics.has_value());
                someMissed = someMissed || !row.Metrics->Recovered;
            }
        }
        EXPECT_TRUE(someMissed) << "the study should be noisy enough to miss sometimes";
    }
}

// With a memory budget that one count's run fits and the other's does not, that one stops before
// generating anything: its row must be the stopped run alone, not a division of the other's data.
TEST(StudyTrial, ACountThatStopsAloneGivesTheStoppedRow) {
    const StudyRequest request = ReadStudyRequest(SmallStudy());
    SeriesTask task;
    task.SetGeometry(200, kPresetTMin, kPresetTMax, kPresetFragLen);
    // The known count is priced for the count its run draws.
    std::ostringstream drawDiag;
    const RunResult drawn = ExecuteRun(TrialRunRequest(request, 5, true), drawDiag, uint64_t{1} << 30);
    ASSERT_EQ(drawn.Outcome.Status, RunStatus::Completed);
    const long double known = PriceDrawnRun(drawn.Task, 2, uint64_t{1} << 30).NeededBytes;
    const long double unknown = RunBytes(GeometryOf(task), 2, false) + kProcessBaselineBytes;
    ASSERT_NE(known, unknown);
    const auto budget = static_cast<uint64_t>((known + unknown) / 2);
    std::ostringstream diag;
    const TrialRows trial = RunTrial(request, 5, diag, budget);
    ASSERT_EQ(trial.Rows.size(), 2u);
    EXPECT_NE(trial.Rows[0].Metrics.has_value(), trial.Rows[1].Metrics.has_value());
    for (const StudyRow& row : trial.Rows) {
        const RunRequest run = TrialRunRequest(request, 5, row.Known);
        const TrialRows alone{5, {StudyRowOf(ExecuteRun(run, diag, budget), run, 5, false)}};
        EXPECT_EQ(StudyRowsCsv({5, {row}}, false), StudyRowsCsv(alone, false)) << row.Known;
    }
}

TEST(StudyTrial, RandomPatternsAreDrawnFromTheTrialSeedAndDiffer) {
    const StudyRequest request = ReadStudyRequest(RandomStudy());
    const RunRequest first = TrialRunRequest(request, 0, true);
    const RunRequest second = TrialRunRequest(request, 1, true);
    EXPECT_EQ(first.Pattern.size(), 3u);
    EXPECT_NE(first.Pattern, second.Pattern);
    // As Random Pattern draws them: letter = Next() % 21 + 1 from the seed.
    Lcg rng;
    rng.Seed(first.Seed);
    for (const int32_t letter : first.Pattern) {
        EXPECT_EQ(letter, rng.Next() % 21 + 1);
    }
}

TEST(StudyRunner, SameBytesWhateverTheThreads) {
    const StudyRequest request = ReadStudyRequest(SmallStudy());
    const StudyOutput one = RunAll(request, Threads(1));
    const StudyOutput two = RunAll(request, Threads(2));
    const StudyOutput five = RunAll(request, Threads(5));
    EXPECT_TRUE(one.Whole);
    EXPECT_EQ(std::count(one.Csv.begin(), one.Csv.end(), '\n'), 1 + 2 * 8);
    EXPECT_EQ(two.Csv, one.Csv);
    EXPECT_EQ(two.Summary, one.Summary);
    EXPECT_EQ(five.Csv, one.Csv);
}

// Cancelled after some trials, whatever was finished is handed over; resumed from those rows the
// study gives what it gives uninterrupted, also from a file cut in the middle of a row.
TEST(StudyRunner, CancelledThenResumedEqualsUninterrupted) {
    json doc = RandomStudy();
    doc["trials"] = 10;
    const StudyRequest request = ReadStudyRequest(doc);
    const StudyOutput whole = RunAll(request, Threads(2));
    std::atomic<bool> cancel{false};
    // One worker runs at most a few trials ahead of the one handed over, so the cut is short of 20.
    StudyRunOptions options = Threads(1);
    options.Cancel = &cancel;
    options.Progress = [&](int64_t done, int64_t) { cancel = cancel || done >= 2; };
    const StudyOutput cut = RunAll(request, options);
    EXPECT_FALSE(cut.Whole);
    ASSERT_TRUE(whole.Csv.starts_with(cut.Csv));
    EXPECT_LT(cut.Csv.size(), whole.Csv.size());

    const std::size_t torn = cut.Csv.size() + 30;                            // inside the next trial's first row
    const std::size_t halfTrial = whole.Csv.find('\n', cut.Csv.size()) + 1;  // its known row without the unknown
    for (const std::string& soFar : {cut.Csv, whole.Csv.substr(0, torn), whole.Csv.substr(0, halfTrial)}) {
        const StudyOutput resumed = RunAll(request, Threads(2), soFar);
        EXPECT_TRUE(resumed.Whole);
        EXPECT_EQ(resumed.Csv, whole.Csv);
        EXPECT_EQ(resumed.Summary, whole.Summary);
    }
}

TEST(StudyRunner, ShardsHoldTheirTrialsAndTogetherTheWhole) {
    const StudyRequest request = ReadStudyRequest(SmallStudy());
    const StudyOutput whole = RunAll(request, Threads(1));
    std::vector<std::string> lines(1);
    for (int64_t i = 0; i < 3; ++i) {
        StudyRunOptions options = Threads(2);
        options.Shard = {i, 3};
        EXPECT_EQ(ShardTrialCount(request, options.Shard), i < 2 ? 3 : 2);
        const StudyOutput part = RunAll(request, options);
        std::istringstream in(part.Csv);
        StudyCsvReader reader(in, "part", request, options.Shard);
        int64_t k = 0;
        while (const std::optional<TrialRows> trial = reader.Next()) {
            EXPECT_EQ(trial->Trial, i + 3 * k++);
        }
        EXPECT_EQ(k, ShardTrialCount(request, options.Shard));
    }
}

// Rows whose margins line up with their misses: a small margin_min goes with a miss, and the
// correlation says so exactly; a count margin that never varies gives none.
// A study's trials with certainty hold its tables beside their runs: fewer of them fit a budget,
// and a study whose certainty could not fit, in memory or in the work of its cost by count, is
// refused before any trial, naming "certainty".
TEST(StudyAdmission, TheCertaintyIsPricedIntoTheThreadsAndTheAdmission) {
    StudyRequest request = ReadStudyRequest(json::parse(R"j({"params": "Another", "geometry": {"AMid": 115,
        "BMid": 19845, "BMax": 19980, "TMin": 40, "TMax": 135}, "pattern": [3, 11], "noise": [10],
        "counts": ["known", "unknown"], "trials": 2, "seed": 3})j"));
    const long double plain = StudyTrialBytes(StudyGeometry(request), 2, request.Counts);
    const auto budget = static_cast<uint64_t>(3 * plain) + kProcessBaselineBytes + 1;
    EXPECT_EQ(StudyThreads(request, 8, budget), 3);
    AdmitStudy(request, budget);
    request.CertaintyCounts = 10;
    EXPECT_GT(StudyTrialBytes(StudyGeometry(request), 2, request.Counts, true), plain);
    EXPECT_LT(StudyThreads(request, 8, budget), 3);

    const auto refusal = [&](uint64_t bytes) -> std::string {
        try {
            AdmitStudy(request, bytes);
        } catch (const InputError& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(refusal(kBudget), "");
    const MemoryPrice alone = PriceStudyCertainty(StudyGeometry(request), 2, true, kBudget);
    const auto tooSmall = static_cast<uint64_t>(alone.NeededBytes) - 1;
    request.CertaintyCounts.reset();
    ASSERT_EQ(refusal(tooSmall), "") << "the runs alone fit";
    request.CertaintyCounts = 10;
    EXPECT_EQ(refusal(tooSmall).rfind("field \"certainty\": would not fit in memory", 0), 0u) << refusal(tooSmall);

    // Distances from 21 to 500,000 on a million samples: any estimate's costs of counts would fill
    // every layer up to KMax across more than half the sequence.
    request.Geometry = SeriesParams{125000, 750000, 999980, 21, 500000};
    request.Counts = {false};
    const uint64_t ample = uint64_t{1} << 40;
    EXPECT_EQ(refusal(ample).rfind("field \"certainty\": too much work: the least cost of counts 2 to ", 0), 0u)
        << refusal(ample);
}

// The threads a study asks for are cut to what its budget holds, whoever runs it; none asked is
// every processor the process may use, cut the same way.
TEST(StudyAdmission, TheThreadsAskedForAreCutToTheBudget) {
    const StudyRequest request = ReadStudyRequest(SmallStudy());
    const long double trial = StudyTrialBytes(StudyGeometry(request), 2, request.Counts);
    const auto budget = static_cast<uint64_t>(2 * trial) + kProcessBaselineBytes + 1;
    const struct {
        int asked;
        uint64_t budget;
        int askedAfter;
        int running;
    } cases[] = {
        {14, budget, 14, 2},
        {1, budget, 1, 1},
        {0, budget, UsableProcessors(), std::min(2, UsableProcessors())},
        {3, kBudget, 3, 3},
    };
    for (const auto& c : cases) {
        const StudyThreadsAdmitted threads = AdmitStudyRun(request, c.asked, c.budget);
        EXPECT_EQ(threads.Asked, c.askedAfter) << c.asked;
        EXPECT_EQ(threads.Running, c.running) << c.asked;
    }
}

// Each count's worst trial of each level: the least recall, a stopped run (no metrics) below every
// measured one, the first of equals; levels and counts kept apart.
TEST(StudyTally, KeepsEachCountsWorstTrialOfEachLevel) {
    json doc = SmallStudy();
    doc["trials"] = 3;
    const StudyRequest request = ReadStudyRequest(doc);  // two levels, known and unknown
    const auto rowWith = [](int64_t trial, bool known, std::optional<double> recall) {
        StudyRow row;
        row.Trial = trial;
        row.Known = known;
        if (recall) {
            row.Metrics = RunMetrics{};
            row.Metrics->Recall = recall;
        }
        return row;
    };
    StudyTally tally(request);
    EXPECT_EQ(tally.WorstTrial(0, 0), std::nullopt);
    const struct {
        int64_t trial;
        std::optional<double> known, unknown;
    } trials[] = {
        {0, 0.5, 1.0},  {1, 0.25, 1.0}, {2, 0.25, std::nullopt},  // level 0
        {3, 1.0, 0.75}, {4, 1.0, 0.5},  {5, 0.0, 0.5},            // level 1
    };
    for (const auto& t : trials) {
        tally.Add({t.trial, {rowWith(t.trial, true, t.known), rowWith(t.trial, false, t.unknown)}});
    }
    EXPECT_EQ(tally.WorstTrial(0, 0), 1);
    EXPECT_EQ(tally.WorstTrial(0, 1), 2);
    EXPECT_EQ(tally.WorstTrial(1, 0), 5);
    EXPECT_EQ(tally.WorstTrial(1, 1), 4);
    EXPECT_EQ(tally.WorstTrial(2, 0), std::nullopt);
    EXPECT_EQ(tally.WorstTrial(0, 2), std::nullopt);
    EXPECT_EQ(tally.Summary().TrialsDone, 6);
}

TEST(StudySummary, CorrelatesMarginsWithMisses) {
    json doc = SmallStudy();
    doc["certainty"] = json::object();
    doc["counts"] = {"unknown"};
    doc["noise"] = {0};
    const StudyRequest request = ReadStudyRequest(doc);
    StudyAggregator aggregator(request);
    const struct {
        int64_t margin;
        bool recovered;
    } rows[] = {{0, false}, {10, true}, {0, false}, {10, true}};
    for (int64_t i = 0; i < 4; ++i) {
        StudyRow row;
        row.Trial = i;
        row.Known = false;
        row.Metrics = RunMetrics{};
        row.Metrics->Recovered = rows[i].recovered;
        row.MarginMin = rows[i].margin;
        row.CountMargin = 5;
        aggregator.Add(row);
    }
    const StudySummary summary = aggregator.Summary();
    ASSERT_EQ(summary.Levels.size(), 1u);
    EXPECT_EQ(summary.Levels[0].MarginMiss.N, 4);
    ASSERT_TRUE(summary.Levels[0].MarginMiss.R);
    EXPECT_DOUBLE_EQ(*summary.Levels[0].MarginMiss.R, -1.0);
    EXPECT_EQ(summary.Levels[0].CountMarginMiss.N, 4);
    EXPECT_FALSE(summary.Levels[0].CountMarginMiss.R);
    const OutJson printed = StudySummaryJson(summary);
    EXPECT_EQ(printed["levels"][0]["margin_vs_miss"], OutJson::parse(R"({"n": 4, "correlation": -1.0})"));
    EXPECT_FALSE(StudySummaryJson(StudyAggregator(ReadStudyRequest(SmallStudy())).Summary())["levels"][0].contains(
        "margin_vs_miss"));
}

TEST(StudySummary, IntervalsOnFixedValues) {
    struct WilsonCase {
        int64_t hits;
        int64_t n;
        double low;
        double high;
    };
    const WilsonCase wilson[] = {
        {0, 10, 0.0, 0.2775327998628892}, {5, 10, 0.236593090512564, 0.7634069094874361}, {1, 1, 0.2065493143772, 1.0}};
    for (const WilsonCase& c : wilson) {
        const Proportion p = WilsonProportion(c.hits, c.n);
        EXPECT_NEAR(*p.Low, c.low, 1e-12);
        EXPECT_NEAR(*p.High, c.high, 1e-12);
    }
    EXPECT_FALSE(WilsonProportion(0, 0).Fraction.has_value());
    // The ends are exact, not a rounding away from them.
    EXPECT_EQ(*WilsonProportion(0, 1000).Low, 0.0);
    EXPECT_EQ(*WilsonProportion(1000, 1000).High, 1.0);
    // Student's t at 97.5%, held to the exact quantiles: the table's ends and the expansion beyond it.
    for (const auto& [df, t] : std::vector<std::pair<int64_t, double>>{{1, 12.706204736174698},
                                                                       {9, 2.2621571628540993},
                                                                       {30, 2.0422724563012373},
                                                                       {31, 2.0395134463964086},
                                                                       {40, 2.0210753903062733},
                                                                       {100, 1.9839715185235522}}) {
        EXPECT_NEAR(StudentT975(df), t, 3e-6) << df;
    }
}

}  // namespace
}  // namespace quorvane
