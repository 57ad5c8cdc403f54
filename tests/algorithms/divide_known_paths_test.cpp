// The known-count division's ways of filling its tables give one answer: the 64-bit fill, the
// 32-bit lanes with the build's own instructions and with the processor's widest, and the lanes
// with each layer split over several threads, on bands of every lane count, on two-byte
// traceback cells, and with samples so large that the lanes are only just chosen.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/divide_known_options.h"
#include "algorithms/division_plan.h"
#include "core/kernel_set.h"
#include "algorithms/reference/divide_reference.h"
#include "algorithms/tables.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"
#include "tests/support/task_builders.h"

namespace quorvane {
namespace {

using division_fixtures::At;

struct Case {
    const char* Name;
    int32_t N;
    int32_t AMid;
    int32_t BMid;
    int32_t TMin;
    int32_t TMax;
    int32_t S;
    int32_t K;
    uint32_t Seed;
    int32_t Lanes;  // what the plan must choose
};

// Bands of 1 to 30 series (4 to 32 lanes), layers cut by the first and the last window, and
// distances wide enough for two-byte cells.
const Case kCases[] = {
    {"one series", 1200, 115, 1065, 40, 135, 1, 20, 3, 4},
    {"three series", 2000, 115, 1865, 40, 135, 3, 30, 4, 4},
    {"six series", 3000, 200, 2800, 40, 135, 6, 40, 5, 8},
    {"ten series", 4000, 115, 3865, 40, 135, 10, 50, 6, 16},
    {"thirty series", 4000, 115, 3865, 40, 135, 30, 60, 7, 32},
    {"every series one fragment", 600, 115, 465, 40, 135, 5, 5, 8, 4},
    {"early last window", 2000, 115, 100, 40, 135, 2, 30, 9, 4},
    {"two-byte cells", 5000, 300, 4600, 30, 400, 4, 40, 10, 4},
    {"equal distances", 3000, 30, 2950, 50, 50, 3, 60, 11, 4},
};

SeriesTask MakeTask(const Case& c, int32_t amplitude) {
    SeriesTask task = division_fixtures::RandomLettersTask(c.N, c.AMid, c.BMid, c.TMin, c.TMax, c.S, c.Seed, amplitude);
    task.FragNum = c.K;
    task.Unobservable.FragCount = c.K;
    return task;
}

struct Answer {
    int64_t Cost;
    SeriesSignal Estimation;
    std::string Diagnostics;
};

Answer Divide(const Case& c, int32_t amplitude, const KnownFillOptions& options) {
    SeriesTask task = MakeTask(c, amplitude);
    std::ostringstream diag;
    const int64_t cost = DivideKnownWith(task, diag, nullptr, options);
    return {cost, task.Estimation, diag.str()};
}

void ExpectSame(const Answer& a, const Answer& b) {
    EXPECT_EQ(a.Cost, b.Cost);
    EXPECT_EQ(a.Estimation.FragCount, b.Estimation.FragCount);
    EXPECT_EQ(a.Estimation.Pos, b.Estimation.Pos);
    EXPECT_EQ(a.Estimation.SeriesEnd, b.Estimation.SeriesEnd);
    EXPECT_EQ(a.Estimation.Samples, b.Estimation.Samples);
    EXPECT_EQ(a.Diagnostics, b.Diagnostics);
}

// The 64-bit fill and every way of the lanes, each against the 64-bit answer.
void ExpectEveryFillAgrees(const Case& c, int32_t amplitude) {
    KnownFillOptions wide;
    wide.AllowLanes = false;
    const Answer expected = Divide(c, amplitude, wide);
    ASSERT_NE(expected.Cost, kNoValue);
    struct Way {
        const char* Name;
        bool Portable;
        int32_t Workers;
    };
    const Way ways[] = {{"portable lanes", true, 1},
                        {"widest lanes", false, 1},
                        {"two threads", false, 2},
                        {"three threads, portable", true, 3}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        KnownFillOptions options;
        options.Portable = way.Portable;
        options.Workers = way.Workers;
        ExpectSame(Divide(c, amplitude, options), expected);
    }
}

TEST(KnownFillPaths, EveryWayGivesTheSameAnswer) {
    SCOPED_TRACE(std::string("kernels: ") + KernelSetName(ActiveKernelSet()));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        const SeriesTask task = MakeTask(c, 300);
        ASSERT_EQ(MakeKnownPlan(task, c.K, c.S).Lanes, c.Lanes) << "the case no longer tries the lanes it is for";
        ExpectEveryFillAgrees(c, 300);
    }
}

TEST(KnownFillPaths, LanesAgreeWithTheTableByTableForm) {
    for (const Case& c : kCases) {
        if (c.N > 2000) {
            continue;  // the table-by-table form's range minima make the longer cases slow
        }
        SCOPED_TRACE(c.Name);
        SeriesTask task = MakeTask(c, 300);
        std::ostringstream diag;
        const int64_t expected = reference::DivideKnown(task, diag);
        const Answer lanes = Divide(c, 300, KnownFillOptions{});
        EXPECT_EQ(lanes.Cost, expected);
        EXPECT_EQ(lanes.Estimation.Pos, task.Estimation.Pos);
        EXPECT_EQ(lanes.Estimation.SeriesEnd, task.Estimation.SeriesEnd);
        EXPECT_EQ(lanes.Diagnostics, diag.str());
    }
}

// The largest samples with which the plan still takes the lanes: the totals reach furthest into
// the 32-bit range there. One more and it takes the 64-bit fill; both answers stay the same.
TEST(KnownFillPaths, SamplesAtTheLanesLimit) {
    const Case cases[] = {
        {"long layers", 6000, 115, 5865, 40, 135, 3, 90, 21, 4},
        {"few fragments", 1200, 115, 1065, 40, 135, 2, 12, 22, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto lanes = [&](int32_t amplitude) {
            const SeriesTask task = MakeTask(c, amplitude);
            return MakeKnownPlan(task, c.K, c.S).Lanes > 0;
        };
        // The largest sample a draw reaches grows with the amplitude, and so does the bound.
        int32_t fits = 1;
        int32_t refused = 1 << 28;
        ASSERT_TRUE(lanes(fits));
        ASSERT_FALSE(lanes(refused));
        while (refused - fits > 1) {
            const int32_t mid = fits + (refused - fits) / 2;
            (lanes(mid) ? fits : refused) = mid;
        }
        SCOPED_TRACE(::testing::Message() << "amplitude " << fits);
        ExpectEveryFillAgrees(c, fits);
        ExpectEveryFillAgrees(c, refused);
    }
}

}  // namespace
}  // namespace quorvane
