/*
 * Checks how a run's estimated arrangement of fragments is scored against the true one, on
 * arrangements small enough to work out by hand. The first tests price nothing: they compare start
 * positions and series ends, then try the inputs refused with std::invalid_argument. The fixture
 * adds an observable and a pattern, so that ArrangementCost can price an arrangement and
 * MeasureRun can set the truth's cost beside the cost handed in for the estimate. Positions in an
 * Arrangement are 0-based sample indices, while series ends are 1-based fragment numbers, each
 * naming the last fragment of its series.
 */
#include "run/metrics.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/alphabet.h"

namespace quorvane {
namespace {

// Positions only: a task with FragLen 20 and no pattern, so no cost is priced.
TEST(Metrics, PositionsAndSeriesEndsOfHandMadeArrangements) {
    struct Case {
        const char* name;
        Arrangement truth;
        Arrangement estimate;
        int32_t tolerance;
        // Exact needs distance 0, found allows the tolerance itself: under tolerance 5 a shift of
        // 5 gives 0 and 3, a shift of 6 gives 0 and 0.
        int32_t exact, found;
        // Found over the estimated count and over the true count, so the extra fragment at 170
        // gives 3/4 and 3/3. A zero divisor leaves the value empty, not 0.
        std::optional<double> precision, recall;
        // Taken over found pairs alone, hence empty when none is found. Estimates 10, 64, 110 for
        // 10, 60, 110 err by 0, 4, 0: maximum 4, mean 4/3.
        std::optional<int64_t> errorMax;
        std::optional<double> errorMean;
        // The farthest a fragment of either side lies from its nearest on the other, whatever the
        // tolerance: 170 is 60 from 110. Empty when one side has no fragments.
        std::optional<int64_t> hausdorff;
        int64_t countError;
        // Inner boundaries only: the end of the last series is not counted, so two equal series
        // give 1 and a single series gives 0.
        int32_t boundariesExact;
        // Measured in samples, not fragment numbers: first series ending at fragment 2 and at
        // fragment 1 of 10, 60, 110 differ by 60 - 10 = 50.
        int64_t boundaryErrorMax;
        // Needs equal positions and equal series ends; finding every fragment within the tolerance
        // is not enough.
        bool recovered;
    };
    const Arrangement three{{10, 60, 110}, {1, 3}};
    const Case cases[] = {
        {"all found", three, three, 10, 3, 3, 1.0, 1.0, 0, 0.0, 0, 0, 1, 0, true},
        {"nothing found", three, {{35, 85}, {1, 2}}, 10, 0, 0, 0.0, 0.0, {}, {}, 25, -1, 0, 25, false},
        {"shift by tolerance", three, {{15, 65, 115}, {1, 3}}, 5, 0, 3, 1.0, 1.0, 5, 5.0, 5, 0, 0, 5, false},
        {"shift by tolerance + 1", three, {{16, 66, 116}, {1, 3}}, 5, 0, 0, 0.0, 0.0, {}, {}, 6, 0, 0, 6, false},
        {"same positions, other series",
         {{10, 60, 110}, {2, 3}},
         three,
         10,
         3,
         3,
         1.0,
         1.0,
         0,
         0.0,
         0,
         0,
         0,
         50,
         false},
        {"one more estimated",
         three,
         {{10, 64, 110, 170}, {1, 4}},
         10,
         2,
         3,
         0.75,
         1.0,
         4,
         4.0 / 3,
         60,
         1,
         1,
         0,
         false},
        {"fewer estimated, one series",
         {{10, 60, 110, 160}, {4}},
         {{12, 110}, {2}},
         2,
         1,
         2,
         1.0,
         0.5,
         2,
         1.0,
         50,
         -2,
         0,
         0,
         false},
        {"nothing estimated", {{10, 60}, {}}, {{}, {}}, 10, 0, 0, {}, 0.0, {}, {}, {}, -2, 0, 0, false},
    };
    SeriesTask task;
    task.FragLen = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunMetrics m = MeasureRun(task, c.truth, c.estimate, c.tolerance, std::nullopt);
        EXPECT_EQ(m.TrueFragments, static_cast<int32_t>(c.truth.Positions.size()));
        EXPECT_EQ(m.EstimatedFragments, static_cast<int32_t>(c.estimate.Positions.size()));
        EXPECT_EQ(m.Exact, c.exact);
        EXPECT_EQ(m.Found, c.found);
        EXPECT_EQ(m.Precision, c.precision);
        EXPECT_EQ(m.Recall, c.recall);
        EXPECT_EQ(m.PositionErrorMax, c.errorMax);
        EXPECT_EQ(m.PositionErrorMean, c.errorMean);
        EXPECT_EQ(m.Hausdorff, c.hausdorff);
        EXPECT_EQ(m.CountError, c.countError);
        EXPECT_EQ(m.SeriesBoundariesExact, c.boundariesExact);
        EXPECT_EQ(m.SeriesBoundaryErrorMax, c.boundaryErrorMax);
        EXPECT_EQ(m.Recovered, c.recovered);
        EXPECT_FALSE(m.CostTruth.has_value());
        EXPECT_FALSE(m.CostGap.has_value());
    }
}

TEST(Metrics, ToleranceAboveHalfAFragmentIsRefused) {
    struct Case {
        int64_t tolerance;
        int32_t fragLen;
        bool accepted;
    };
    // The limit is an integer division: FragLen 3 admits 1 but not 2, and FragLen 1 admits only 0.
    const Case cases[] = {{0, 20, true}, {10, 20, true}, {11, 20, false}, {-1, 20, false},
                          {1, 3, true},  {2, 3, false},  {0, 1, true},    {1, 1, false}};
    SeriesTask task;
    const Arrangement one{{10}, {1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tolerance " << c.tolerance << " FragLen " << c.fragLen);
        const std::string message = CheckTolerance(c.tolerance, c.fragLen);
        EXPECT_EQ(message.empty(), c.accepted) << message;
        if (!c.accepted) {
            EXPECT_NE(message.find("FragLen / 2 = " + std::to_string(c.fragLen / 2)), std::string::npos) << message;
            task.FragLen = c.fragLen;
            EXPECT_THROW(MeasureRun(task, one, one, static_cast<int32_t>(c.tolerance), std::nullopt),
                         std::invalid_argument);
        }
    }
    EXPECT_EQ(DefaultTolerance(20), 10);
    EXPECT_EQ(DefaultTolerance(3), 1);
}

TEST(Metrics, ArrangementsThatNameNoFragmentAreRefused) {
    SeriesTask task;
    task.FragLen = 20;
    const Arrangement good{{10, 60}, {1, 2}};
    // In order: descending starts, a repeated start, a last series end beyond the two fragments,
    // and a series end of 0, below the first fragment number.
    const Arrangement bad[] = {{{60, 10}, {1, 2}}, {{10, 10}, {1, 2}}, {{10, 60}, {1, 3}}, {{10, 60}, {0, 2}}};
    for (const Arrangement& a : bad) {
        EXPECT_THROW(MeasureRun(task, a, good, 10, std::nullopt), std::invalid_argument);
        EXPECT_THROW(MeasureRun(task, good, a, 10, std::nullopt), std::invalid_argument);
    }
    // Each side is well formed here; what is refused is comparing two series with one.
    EXPECT_THROW(MeasureRun(task, good, {{10, 60}, {2}}, 10, std::nullopt), std::invalid_argument);
}

TEST(Metrics, ArrangementOfCopiesPositionsAndSeriesEnds) {
    SeriesSignal s;
    s.FragCount = 3;
    // Slot 0 of both arrays is skipped and FragCount bounds the copy, so the trailing zeros must
    // not turn into fragments at position 0.
    s.Pos = {0, 5, 50, 95, 0, 0};
    s.SeriesEnd = {0, 2, 3};
    EXPECT_EQ(ArrangementOf(s), (Arrangement{{5, 50, 95}, {2, 3}}));
    EXPECT_EQ(ArrangementOf(SeriesSignal{}), (Arrangement{}));
}

// The small hand-checked problem: 12 samples, FragLen 2, TMin 3, TMax 4, windows 0..2 and 7..10,
// letters a = (3, 1) and b = (-2, 2), pattern a b. g(1, a) = -10, g(5, a) = 16, g(5, b) = -12,
// g(9, b) = -8, so 1 5 9 split after fragment 1 costs -30 and split after fragment 2 costs -2.
class MetricsSmallProblem : public ::testing::Test {
protected:
    void SetUp() override {
        task.SetBounds(12, 2, 7, 3, 4, 2);
        task.Alphabet = MakeAlphabet({{3, 1}, {-2, 2}});
        task.Pattern = std::make_unique<Word>();
        task.Pattern->Fill(2);
        task.Pattern->Items = {0, 1, 2};
        task.Observable.Length = 12;
        // Samples count from 0, unlike the pattern's items. The costs quoted above are sums of u *
        // (u - 2y) over a letter's values u and the samples y beneath them: g(1, a) = 3 * (3 - 6)
        // + 1 * (1 - 2) = -10.
        task.Observable.Samples = {0, 3, 1, 0, 0, -2, 3, 0, 0, -2, 2, 0};
    }
    SeriesTask task;
};

TEST_F(MetricsSmallProblem, ArrangementCostPricesOnlyCandidates) {
    struct Case {
        const char* name;
        Arrangement a;
        std::optional<int64_t> cost;
    };
    // Most refused rows break a single rule, so each check is seen on its own: 1 3 7 has gaps 2
    // and 4 where 3 is the least, and 3 7 10 has good gaps but starts after 2.
    const Case cases[] = {
        {"the optimum", {{1, 5, 9}, {1, 3}}, -30},
        {"series split later", {{1, 5, 9}, {2, 3}}, -2},
        {"neighbours too far apart", {{0, 4, 9}, {1, 3}}, std::nullopt},
        {"neighbours too close", {{1, 3, 7}, {1, 3}}, std::nullopt},
        {"first outside its window", {{3, 7, 10}, {1, 3}}, std::nullopt},
        {"last outside its window", {{1, 5}, {1, 2}}, std::nullopt},
        {"an empty series", {{1, 5, 9}, {3, 3}}, std::nullopt},
        {"series ends short of the last fragment", {{1, 5, 9}, {1, 2}}, std::nullopt},
        {"one series for a pattern of two", {{1, 5, 9}, {3}}, std::nullopt},
        {"nothing", {{}, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArrangementCost(task, c.a), c.cost);
    }
}

TEST_F(MetricsSmallProblem, CostGapIsTruthMinusEstimateAndNeverNegativeWhenTheTruthWasACandidate) {
    const Arrangement best{{1, 5, 9}, {1, 3}};
    const Arrangement later{{1, 5, 9}, {2, 3}};
    const RunMetrics m = MeasureRun(task, later, best, 1, -30);
    EXPECT_EQ(m.CostEstimate, -30);
    EXPECT_EQ(m.CostTruth, -2);
    EXPECT_EQ(m.CostGap, 28);
    EXPECT_EQ(m.SeriesBoundariesExact, 0);
    EXPECT_EQ(m.SeriesBoundaryErrorMax, 4);  // ends 5 + 2 and 1 + 2

    // An estimate dearer than a truth of the same count: the division missed a candidate.
    EXPECT_THROW(MeasureRun(task, best, later, 1, -2), std::logic_error);

    // Filled in by hand because no two-fragment arrangement is a candidate under these bounds: the
    // closest pair, 2 and 7, is 5 apart and TMax is 4.
    RunMetrics fewer;
    fewer.TrueFragments = 2;
    fewer.EstimatedFragments = 3;
    fewer.CostEstimate = -2;
    fewer.CostTruth = -30;
    fewer.CostGap = -28;
    // With the count unknown, a truth of 2 fragments was weighed too, so a negative gap is an
    // error even though the counts differ.
    EXPECT_THROW(CheckCostGap(fewer, false), std::logic_error);
    EXPECT_NO_THROW(CheckCostGap(fewer, true));  // a known count of 3 never saw the truth's 2
}

}  // namespace
}  // namespace quorvane
