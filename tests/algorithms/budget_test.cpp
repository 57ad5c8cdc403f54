// The memory guard against what the divisions really allocate, counted by a replacement of the
// global allocation functions (this binary's own, so no other test runs under it): a division's
// plan prices exactly what it allocates, the guard's closed form covers every count a division may
// be given, pricing itself costs no memory that grows with the sequence, and the known-count
// division stays within an eighth of the straightforward form's memory where that form was at its
// most wasteful.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/divide.h"
#include "algorithms/divide_known_options.h"
#include "algorithms/division_bytes.h"
#include "algorithms/division_plan.h"
#include "algorithms/recognize.h"
#include "algorithms/reference/divide_reference.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "algorithms/trace_store.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "run/memory_price.h"
#include "tests/support/allocation_counter.h"

namespace quorvane {
namespace {

std::size_t At(int32_t i) {
    return static_cast<std::size_t>(i);
}

/** A geometry as the dialog's five numbers, a pattern length and a fragment count. */
struct GuardCase {
    const char* Name;
    int32_t N;
    int32_t TMin;
    int32_t TMax;
    int32_t AMid;
    int32_t BMid;
    int32_t S;
    int32_t K;  // 0: KMax
};

// The known count is worst where the Omega sets are widest, mid-range, not at KMax.
const GuardCase kGuardCases[] = {
    {"Preset200_S1_KMax", 200, 40, 135, 115, 65, 1, 0},
    {"Preset200_S5", 200, 40, 135, 115, 65, 5, 5},
    {"Preset600_S1_K4", 600, 40, 135, 115, 465, 1, 4},
    {"Preset600_S5_K9", 600, 40, 135, 115, 465, 5, 9},
    {"Preset1200_S1_K19", 1200, 40, 135, 115, 1065, 1, 19},
    {"Preset1200_S5_K30", 1200, 40, 135, 115, 1065, 5, 0},
    {"Preset1200_S30_K30", 1200, 40, 135, 115, 1065, 30, 0},
    {"Long5000_S10_K80", 5000, 40, 135, 115, 4865, 10, 80},
    {"Long5000_S10_K120", 5000, 40, 135, 115, 4865, 10, 120},
    {"EqualDistances", 3000, 50, 50, 30, 2950, 3, 60},
    {"WideDistances_TwoByteCells", 4000, 30, 400, 300, 3600, 4, 40},
    {"EarlyLastWindow", 2000, 40, 135, 115, 100, 2, 30},
};

void Prepare(const GuardCase& c, SeriesTask& task) {
    Lcg rng;
    rng.Seed(7);
    task.Alphabet = BuildAlphabet(rng);
    task.SetBounds(c.N, c.AMid, c.BMid, c.TMin, c.TMax, kPresetFragLen);
    task.Pattern = std::make_unique<Word>();
    task.Pattern->Fill(c.S);
    for (int32_t s = 1; s <= c.S; ++s) {
        task.Pattern->Items[At(s)] = rng.Next() % kStandardLetterCount + 1;
    }
    task.Observable.Length = c.N;
    task.Observable.Samples.resize(At(c.N));
    for (auto& v : task.Observable.Samples) {
        v = rng.Next() % 301 - 150;
    }
    task.FragNum = c.K == 0 ? task.KMax : c.K;
    task.Unobservable.FragCount = task.FragNum;
}

int64_t PeakOf(SeriesTask& task, bool known, bool straightforward) {
    std::ostringstream diag;
    const allocation_counter::PeakMeter meter;
    if (known) {
        straightforward ? reference::DivideKnown(task, diag) : DivideKnown(task, diag);
    } else {
        straightforward ? reference::DivideUnknown(task) : DivideUnknown(task);
    }
    return meter.PeakBytes();
}

TEST(MemoryGuard, PricesAtLeastWhatTheFastDivisionsAllocate) {
    for (const GuardCase& c : kGuardCases) {
        for (bool known : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.Name << (known ? ", known count" : ", unknown count"));
            SeriesTask task;
            Prepare(c, task);
            const int64_t peak = PeakOf(task, known, false);
            const long double priced = DivisionBytes(GeometryOf(task), c.S, known);
            EXPECT_GT(peak, 0);
            EXPECT_LE(static_cast<long double>(peak), priced);
            // The price follows the division, not the old full tables: within a small factor of
            // the memory really used once the tables outweigh the fixed parts.
            if (peak > (1 << 20)) {
                EXPECT_LE(priced, 4.0L * peak);
            }
        }
    }
}

// The certainty runs after the division and prices itself before it: for every count W, at
// least what it allocates at its peak, estimation and all.
TEST(MemoryGuard, PricesAtLeastWhatTheCertaintyAllocates) {
    for (const GuardCase& c : kGuardCases) {
        for (bool known : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.Name << (known ? ", known count" : ", unknown count"));
            SeriesTask task;
            Prepare(c, task);
            std::ostringstream diag;
            const int64_t cost = known ? DivideKnown(task, diag) : DivideUnknown(task);
            for (const int32_t counts : {0, 10}) {
                const allocation_counter::PeakMeter meter;
                const Certainty certainty = ComputeCertainty(task, known, cost, counts);
                EXPECT_FALSE(certainty.Profile.empty());
                EXPECT_LE(static_cast<long double>(meter.PeakBytes()), CertaintyBytes(task, known, counts));
            }
        }
    }
}

// The counts with an arrangement a test tries on a case: the smallest, one mid-range and the
// largest. Only those: a count Omega has no room for makes the division write a complaint.
std::vector<int32_t> SomeCounts(const SeriesTask& task, int32_t s) {
    std::vector<int32_t> counts;
    for (int32_t k = s; k <= task.KMax; ++k) {
        if (HasArrangement(task, k)) {
            counts.push_back(k);
        }
    }
    if (counts.size() <= 3) {
        return counts;
    }
    return {counts.front(), counts[counts.size() / 2], counts.back()};
}

TEST(MemoryGuard, PricesAtLeastWhatTheRecognitionsAllocate) {
    // Both forms on every guard geometry, a word of three letters and the free form's switch
    // price large enough that totals no longer share a word with their positions on some.
    for (const GuardCase& c : kGuardCases) {
        for (const bool free : {false, true}) {
            OpenWord open;
            open.Kind = free ? OpenWord::Form::Free : OpenWord::Form::Length;
            open.Length = 3;
            open.SwitchCost = c.N % 2 == 0 ? 7 : int64_t{1} << 50;
            std::vector<int32_t> letters;
            ASSERT_EQ(CheckOpenWord(open, kStandardLetterCount, letters), "");
            for (const bool known : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << c.Name << (free ? ", free" : ", length") << (known ? ", known" : ""));
                SeriesTask task;
                Prepare(c, task);
                const DivisionGeometry g = GeometryOf(task);
                const long double priced = RecognizeBytes(g, open, static_cast<int64_t>(letters.size()), known);
                Recognition r;
                {
                    const allocation_counter::PeakMeter meter;
                    r = Recognize(task, known, open, letters);
                    EXPECT_LE(static_cast<long double>(meter.PeakBytes()), priced);
                }
                if (r.Cost != kNoValue) {
                    const allocation_counter::PeakMeter meter;
                    RecognizeCertainty(task, known, open, letters, r, kDefaultCertaintyCounts);
                    EXPECT_LE(static_cast<long double>(meter.PeakBytes()),
                              RecognizeCertaintyBytes(g, open, static_cast<int64_t>(letters.size()), known));
                }
            }
        }
    }
}

TEST(MemoryGuard, PlansPriceExactlyWhatTheDivisionsAllocate) {
    for (const GuardCase& c : kGuardCases) {
        SeriesTask task;
        Prepare(c, task);
        const std::vector<int32_t> counts = SomeCounts(task, c.S);
        ASSERT_FALSE(counts.empty()) << c.Name;
        for (int32_t k : counts) {
            SCOPED_TRACE(testing::Message() << c.Name << ", K " << k);
            task.FragNum = k;
            task.Unobservable.FragCount = k;
            const long double priced = KnownDivisionBytesFor(task, k, c.S);
            std::ostringstream diag;
            const allocation_counter::PeakMeter meter;
            DivideKnown(task, diag);
            const int64_t peak = meter.PeakBytes();
            ASSERT_EQ(diag.str(), "") << "a complaint's text would be allocated too";
            EXPECT_EQ(static_cast<long double>(peak), priced);
        }
        SCOPED_TRACE(testing::Message() << c.Name << ", unknown count");
        const long double priced = MakeUnknownPlan(task, c.S).Bytes();
        const allocation_counter::PeakMeter meter;
        DivideUnknown(task);
        EXPECT_EQ(static_cast<long double>(meter.PeakBytes()), priced);
    }
}

TEST(MemoryGuard, ClosedFormBoundsTheExactPriceOfEveryCount) {
    for (const GuardCase& c : kGuardCases) {
        SCOPED_TRACE(c.Name);
        SeriesTask task;
        Prepare(c, task);
        const long double bound = DivisionBytes(GeometryOf(task), c.S, true);
        for (int32_t k = c.S; k <= task.KMax; ++k) {
            task.FragNum = k;  // Gamma reads it
            const long double exact = KnownDivisionBytesFor(task, k, c.S);
            EXPECT_GT(exact, 0) << "K " << k;
            EXPECT_LE(exact, bound) << "K " << k;
        }
    }
}

TEST(MemoryGuard, RefusesBeforeAnyWorkThatGrowsWithTheSequence) {
    // Two billion samples: pricing them, and finding the longest run that fits, must cost no more
    // memory than a handful of numbers, since the guard runs before any run is allowed to start.
    const int64_t n = 2000000000;
    const DivisionGeometry g = WithLength({n, kPresetFragLen, 40, 135, 0, 115, n - 135, 0}, n);
    for (bool known : {true, false}) {
        SCOPED_TRACE(known ? "known count" : "unknown count");
        const allocation_counter::PeakMeter meter;
        EXPECT_GT(RunBytes(g, 10, known), static_cast<long double>(uint64_t{1} << 30));
        EXPECT_LT(LargestFittingLength(g, 10, known, uint64_t{1} << 30), n);
        EXPECT_LE(meter.PeakBytes(), 1024);
    }
    // A count a division refuses outright is priced at nothing, and so is allocated nothing.
    SeriesTask task;
    Prepare({"Preset200", 200, 40, 135, 115, 65, 3, 2}, task);
    EXPECT_EQ(KnownDivisionBytesFor(task, 2, 3), 0);
    std::ostringstream diag;
    const allocation_counter::PeakMeter meter;
    EXPECT_EQ(DivideKnown(task, diag), kNoValue);
    EXPECT_EQ(meter.PeakBytes(), 0);
}

// A thread keeps a large traceback for its next division: the first division allocates exactly its
// price, the next one of the same size all of it but the kept cells, and a smaller one that fits
// the kept cells no more; threads that split a layer add only the library's own few bytes each.
TEST(MemoryGuard, KeptTracebackIsPricedOnceAndReused) {
    const GuardCase c{"Long16000_S10", 16000, 40, 135, 115, 15865, 10, 0};
    std::thread([&] {
        SeriesTask task;
        Prepare(c, task);
        const std::vector<int32_t> counts = SomeCounts(task, c.S);
        ASSERT_EQ(counts.size(), 3u);
        const int32_t k = counts[1];
        task.FragNum = k;
        task.Unobservable.FragCount = k;
        const KnownPlan plan = MakeKnownPlan(task, k, c.S);
        const std::size_t traceBytes = plan.TraceCells * static_cast<std::size_t>(plan.CellBytes);
        ASSERT_GE(traceBytes, TraceStore<uint8_t>::kKeepFromBytes) << "the case no longer keeps its traceback";
        const long double priced = KnownDivisionBytesFor(task, k, c.S);
        // The same fill on the calling thread alone, priced by its own plan.
        KnownPlan alone = plan;
        alone.Workers = 1;
        const long double pricedAlone = alone.Bytes();
        KnownFillOptions oneThread;
        oneThread.Workers = 1;
        const auto peakOf = [&](const KnownFillOptions& options) {
            std::ostringstream diag;
            const allocation_counter::PeakMeter meter;
            DivideKnownWith(task, diag, nullptr, options);
            return static_cast<long double>(meter.PeakBytes());
        };
        EXPECT_EQ(KeptTrace::Bytes(), 0u);
        EXPECT_EQ(peakOf(oneThread), pricedAlone);
        EXPECT_EQ(KeptTrace::Bytes(), traceBytes);
        EXPECT_EQ(peakOf(oneThread), pricedAlone - static_cast<long double>(traceBytes));
        // As many threads as the plan says (one on a machine with one core).
        const long double threaded = peakOf(KnownFillOptions{});
        EXPECT_GE(threaded, priced - static_cast<long double>(traceBytes));
        EXPECT_LE(threaded, priced - static_cast<long double>(traceBytes) + 256 * plan.Workers);
        EXPECT_EQ(KeptTrace::Bytes(), traceBytes);
        KeptTrace::Release();
        EXPECT_EQ(KeptTrace::Bytes(), 0u);
    }).join();
}

TEST(MemoryGuard, KnownCountNeedsAnEighthOfTheStraightforwardMemoryOnTheLargestPreset) {
    const GuardCase c{"Preset1200_S30_K30", 1200, 40, 135, 115, 1065, 30, 0};
    SeriesTask fast;
    SeriesTask straight;
    Prepare(c, fast);
    Prepare(c, straight);
    const int64_t fastPeak = PeakOf(fast, true, false);
    const int64_t straightPeak = PeakOf(straight, true, true);
    EXPECT_LE(fastPeak * 8, straightPeak) << fastPeak << " bytes against " << straightPeak;
}

TEST(MemoryGuard, LongSequencesTheFastFormCanDivideAreLetThrough) {
    // TMin 40, TMax 135, ten series: N = 100,000 with the count known (whatever the draw) and
    // N = 1,000,000 with it unknown fit in 1.5 GB, where the full tables needed tens of gigabytes.
    DivisionGeometry g{100000, kPresetFragLen, 40, 135, 0, 115, 100000 - 135, 0};
    g = WithLength(g, g.N);
    EXPECT_LT(RunBytes(g, 10, true), 1.5e9L);
    g.BMid = 1000000 - 135;
    g = WithLength(g, 1000000);
    EXPECT_LT(RunBytes(g, 10, false), 1.5e9L);
}

TEST(MemoryGuard, LargestFittingLengthIsTheLastLengthThatFits) {
    struct Case {
        int64_t N;
        int64_t S;
        bool Known;
        uint64_t Budget;
    };
    const Case cases[] = {
        {200000, 5, true, uint64_t{64} << 20},
        {200000, 5, false, uint64_t{16} << 20},
        {2000000000, 1, false, uint64_t{1} << 30},
        {1200, 30, true, uint64_t{1} << 30},
        {1000, 1, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.N << ", S " << c.S << ", budget " << c.Budget);
        const DivisionGeometry g = WithLength({c.N, kPresetFragLen, 40, 135, 0, 115, c.N - 135, 0}, c.N);
        const int64_t largest = LargestFittingLength(g, c.S, c.Known, c.Budget);
        const auto fits = [&](int64_t n) {
            return RunBytes(WithLength(g, n), c.S, c.Known) + kProcessBaselineBytes <=
                   static_cast<long double>(c.Budget);
        };
        if (largest == 0) {
            EXPECT_FALSE(fits(kPresetFragLen + 1));
            continue;
        }
        EXPECT_TRUE(fits(largest));
        EXPECT_LE(largest, c.N);
        if (largest < c.N) {
            EXPECT_FALSE(fits(largest + 1));
        }
    }
}

}  // namespace
}  // namespace quorvane
