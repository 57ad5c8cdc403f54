// The unknown-count division's ways of filling give one answer, the table-by-table form's: packed
// keys with the processor's widest instructions, with AVX2 and with the build's own, and the
// 64-bit ring. Pattern lengths around the eight series of a vector register, traceback cells of
// one and two bytes, equal distances, and samples so large that the keys are only just packed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/divide_unknown_options.h"
#include "algorithms/reference/divide_reference.h"
#include "algorithms/tables.h"
#include "core/kernel_set.h"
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
    uint32_t Seed;
};

const Case kCases[] = {
    {"one series", 1200, 115, 1065, 40, 135, 1, 3},     {"two series", 1500, 115, 1365, 40, 135, 2, 4},
    {"seven series", 2400, 115, 2265, 40, 135, 7, 5},   {"eight series", 2400, 115, 2265, 40, 135, 8, 6},
    {"nine series", 2400, 115, 2265, 40, 135, 9, 7},    {"seventeen series", 4000, 115, 3865, 40, 135, 17, 8},
    {"thirty series", 6000, 115, 5865, 40, 135, 30, 9}, {"two-byte cells", 5000, 300, 4600, 30, 400, 4, 10},
    {"equal distances", 3000, 30, 2950, 50, 50, 3, 11}, {"narrow windows", 900, 20, 860, 5, 9, 10, 12},
};

SeriesTask MakeTask(const Case& c, int32_t amplitude) {
    return division_fixtures::RandomLettersTask(c.N, c.AMid, c.BMid, c.TMin, c.TMax, c.S, c.Seed, amplitude);
}

struct Answer {
    int64_t Cost;
    SeriesSignal Estimation;
};

void ExpectSame(const Answer& a, const Answer& b) {
    EXPECT_EQ(a.Cost, b.Cost);
    EXPECT_EQ(a.Estimation.FragCount, b.Estimation.FragCount);
    EXPECT_EQ(a.Estimation.Pos, b.Estimation.Pos);
    EXPECT_EQ(a.Estimation.SeriesEnd, b.Estimation.SeriesEnd);
    EXPECT_EQ(a.Estimation.Samples, b.Estimation.Samples);
}

// Every way against the table-by-table form.
void ExpectEveryFillAgrees(const Case& c, int32_t amplitude) {
    SeriesTask reference = MakeTask(c, amplitude);
    const Answer expected{reference::DivideUnknown(reference), reference.Estimation};
    ASSERT_NE(expected.Cost, kNoValue);
    using Kernel = UnknownFillOptions::Kernel;
    struct Way {
        const char* Name;
        bool Packed;
        Kernel Instructions;
    };
    const Way ways[] = {{"packed, widest", true, Kernel::Widest},
                        {"packed, AVX2", true, Kernel::Avx2},
                        {"packed, portable", true, Kernel::Portable},
                        {"64-bit ring", false, Kernel::Widest}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        SeriesTask task = MakeTask(c, amplitude);
        UnknownFillOptions options;
        options.AllowPacked = way.Packed;
        options.Instructions = way.Instructions;
        const int64_t cost = DivideUnknownWith(task, nullptr, options);
        ExpectSame({cost, task.Estimation}, expected);
    }
}

TEST(UnknownFillPaths, EveryWayGivesTheTableByTableAnswer) {
    SCOPED_TRACE(std::string("kernels: ") + KernelSetName(ActiveKernelSet()));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(UnknownKeysPack(MakeTask(c, 300))) << "the case no longer packs its keys";
        ExpectEveryFillAgrees(c, 300);
    }
}

// Flat samples make every choice a tie: the leftmost predecessor, and opening a series rather than
// continuing one, must win in every way alike.
TEST(UnknownFillPaths, TiesEverywhere) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        ExpectEveryFillAgrees(c, 0);
    }
}

// The largest samples with which the keys still pack: the totals reach furthest into the word
// there. One more and the division takes the 64-bit ring; both answers stay the table-by-table
// form's. Short distances and a long sequence make long chains, so the limit lies within reach of
// the samples.
TEST(UnknownFillPaths, SamplesAtThePackingLimit) {
    const Case c{"long chains", 6000, 10, 5980, 3, 12, 9, 21};
    int32_t fits = 1;
    int32_t refused = 1 << 28;
    ASSERT_TRUE(UnknownKeysPack(MakeTask(c, fits)));
    ASSERT_FALSE(UnknownKeysPack(MakeTask(c, refused)));
    while (refused - fits > 1) {
        const int32_t mid = fits + (refused - fits) / 2;
        (UnknownKeysPack(MakeTask(c, mid)) ? fits : refused) = mid;
    }
    SCOPED_TRACE(::testing::Message() << "amplitude " << fits);
    ExpectEveryFillAgrees(c, fits);
    ExpectEveryFillAgrees(c, refused);
}

}  // namespace
}  // namespace quorvane
