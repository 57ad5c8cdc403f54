// The local costs on every path this CPU runs (the portable one always) against the sums written
// out in 128 bits: whole tables and pieces of columns, letters of one, an odd number, the preset's
// and several hundred samples, and values at the edges of the SIMD lanes, each case checked to
// land in the lanes it is meant to try. Then whole divisions with every path forced, against the
// table-by-table forms (whose costs take the portable path), and the cancel hook on every path.

#include "algorithms/local_costs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/division_progress.h"
#include "algorithms/reference/divide_reference.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_generator.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

using division_fixtures::At;
using division_fixtures::Join;

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

/** The sets to try: the portable one always, the SIMD ones this CPU runs. */
std::vector<KernelSet> Paths() {
    std::vector<KernelSet> paths{KernelSet::Portable};
    for (KernelSet p : {KernelSet::Avx2, KernelSet::Avx512}) {
        if (CostSetAvailable(p)) {
            paths.push_back(p);
        }
    }
    return paths;
}

/** Makes the process run one set while it lives, then the environment's or the widest again. */
class ForcedPath {
public:
    explicit ForcedPath(KernelSet set) { EXPECT_TRUE(CostSetAvailable(set) && ForceKernelSet(set)); }
    ~ForcedPath() { ResetKernelSet(); }
    ForcedPath(const ForcedPath&) = delete;
    ForcedPath& operator=(const ForcedPath&) = delete;
};

/** A draw from lo..hi, any 32-bit bounds. */
int64_t DrawWide(Lcg& rng, int64_t lo, int64_t hi) {
    const auto draw = [&rng]() { return static_cast<uint64_t>(rng.Next()); };
    const uint64_t bits = draw() << 30 | draw() << 15 | draw();
    return lo + static_cast<int64_t>(bits % static_cast<uint64_t>(hi - lo + 1));
}

struct CostCase {
    const char* Name;
    int32_t N;
    int32_t L;
    int64_t LetterLo;  // letters and samples are drawn from these ranges, and each bound
    int64_t LetterHi;  // appears at least once in each, so the largest magnitudes are exact
    int64_t SampleLo;
    int64_t SampleHi;
    CostLanes Lanes;  // the lanes the SIMD paths take on these magnitudes
    uint32_t Seed;
};

const CostCase kCostCases[] = {
    {"OneSampleLetters", 1500, 1, -300, 300, -300, 300, CostLanes::Pairs16, 1},
    {"OddLength", 1500, 21, -300, 300, -600, 600, CostLanes::Pairs16, 2},
    {"PresetLength", 5000, 20, -150, 150, -400, 400, CostLanes::Pairs16, 3},
    {"SixteenBitEdges_EveryPairAPiece", 1200, 64, -32767, 32767, -32767, 32767, CostLanes::Pairs16, 4},
    {"LongLetter_SeveralPieces", 3000, 301, -2000, 2000, -1000, 1000, CostLanes::Pairs16, 5},
    {"LeastSixteenBitSample", 1200, 33, -300, 300, -32768, 300, CostLanes::Lanes32, 6},
    {"LetterPastSixteenBits", 1200, 20, -32768, 32768, -65535, 65535, CostLanes::Lanes32, 7},
    {"ThirtyTwoBitProductsAtTheEdge", 1000, 7, -46340, 46340, -46340, 46340, CostLanes::Lanes32, 8},
    {"SamplesAtThirtyTwoBits", 800, 5, -1, 1, -kInt32Max, kInt32Max, CostLanes::Lanes32, 9},
    {"LetterAtThirtyTwoBits", 700, 1, -kInt32Max, kInt32Max, -1, 1, CostLanes::Lanes32, 10},
    {"ProductsPastThirtyTwoBits", 1000, 20, -46341, 46341, -46341, 46341, CostLanes::Wide64, 11},
    {"LeastThirtyTwoBitSample", 800, 5, -1, 1, kInt32Min, 1, CostLanes::Wide64, 12},
};

void PrintTo(const CostCase& c, std::ostream* out) {
    *out << c.Name;
}

/** Draws n values of lo..hi and puts lo and hi at two drawn places. */
std::vector<int32_t> DrawValues(Lcg& rng, int32_t n, int64_t lo, int64_t hi) {
    std::vector<int32_t> values(At(n));
    for (int32_t& v : values) {
        v = static_cast<int32_t>(DrawWide(rng, lo, hi));
    }
    values[At(static_cast<int32_t>(DrawWide(rng, 0, n - 1)))] = static_cast<int32_t>(lo);
    values[At(static_cast<int32_t>(DrawWide(rng, 0, n - 1)))] = static_cast<int32_t>(hi);
    return values;
}

/** Three letters in series 1..3 over N samples. */
SeriesTask MakeTask(const CostCase& c) {
    Lcg rng;
    rng.Seed(c.Seed);
    SeriesTask task;
    task.N = c.N;
    task.FragLen = c.L;
    std::vector<std::vector<int32_t>> letters;
    for (int i = 0; i < 3; ++i) {
        letters.push_back(DrawValues(rng, c.L, c.LetterLo, c.LetterHi));
    }
    task.Alphabet = MakeAlphabet(letters);
    task.Pattern = MakeWord({1, 2, 3});
    task.Observable.Length = c.N;
    task.Observable.Samples = DrawValues(rng, c.N, c.SampleLo, c.SampleHi);
    return task;
}

/** sum w^2 - 2 sum w y[n+j], in 128 bits. */
__int128 Straightforward(const SeriesTask& task, int32_t n, int32_t s) {
    const std::vector<int32_t>& w = division_fixtures::LetterOfSeries(task, s);
    __int128 cost = 0;
    for (int32_t j = 0; j < task.FragLen; ++j) {
        const __int128 wj = w[At(j)];
        cost += wj * wj - 2 * wj * task.Observable.Samples[At(n + j)];
    }
    return cost;
}

class LocalCostPaths : public testing::TestWithParam<CostCase> {};

TEST_P(LocalCostPaths, MagnitudesTakeTheIntendedLanes) {
    const CostCase& c = GetParam();
    const int64_t maxLetter = std::max(-c.LetterLo, c.LetterHi);
    const int64_t maxSample = std::max(-c.SampleLo, c.SampleHi);
    EXPECT_EQ(CostLanesFor(maxLetter, maxSample), c.Lanes);
}

TEST_P(LocalCostPaths, EveryPathGivesTheStraightforwardTable) {
    const CostCase& c = GetParam();
    const SeriesTask task = MakeTask(c);
    const int32_t rows = c.N - c.L + 1;
    for (KernelSet path : Paths()) {
        SCOPED_TRACE(KernelSetName(path));
        const Table2D<int64_t> g = LocalCosts(task, path);
        ASSERT_EQ(g.Rows(), rows);
        int32_t wrong = 0;
        for (int32_t s = 1; s <= 3; ++s) {
            for (int32_t n = 0; n < rows && wrong < 5; ++n) {
                const __int128 expected = Straightforward(task, n, s);
                ASSERT_EQ(expected, static_cast<int64_t>(expected)) << "the case itself must fit in 64 bits";
                if (g(n, s) != static_cast<int64_t>(expected)) {
                    ++wrong;
                    ADD_FAILURE() << "g[" << n << "][" << s << "] = " << g(n, s) << ", expected "
                                  << static_cast<int64_t>(expected);
                }
            }
        }
    }
}

// Pieces of a column that start and end anywhere: one position, the last one, across a tile of
// positions, and a piece that ends at the last sample.
TEST_P(LocalCostPaths, ColumnPiecesAgreeWithTheStraightforwardSums) {
    const CostCase& c = GetParam();
    const SeriesTask task = MakeTask(c);
    const std::span<const int32_t> y = CostSamples(task);
    const int32_t last = c.N - c.L;
    const std::pair<int32_t, int32_t> pieces[] = {
        {0, 0}, {last, last}, {1, std::min(last, 63)}, {3, std::min(last, 3 + 512)}, {std::max(0, last - 600), last},
    };
    for (KernelSet path : Paths()) {
        for (const auto& [from, to] : pieces) {
            SCOPED_TRACE(testing::Message() << KernelSetName(path) << ", positions " << from << ".." << to);
            for (int32_t s = 1; s <= 3; ++s) {
                std::vector<int64_t> out(At(to - from) + 2, 12345);
                LocalCostColumn(task, y, s, from, to, out.data(), nullptr, path);
                for (int32_t n = from; n <= to; ++n) {
                    ASSERT_EQ(out[At(n - from)], static_cast<int64_t>(Straightforward(task, n, s))) << "n " << n;
                }
                EXPECT_EQ(out.back(), 12345) << "written past the piece";
            }
        }
    }
}

// Every series over its own positions at once, as a division computes a run of positions: a
// range over the whole run, one across a tile of positions, one position, and none; every lane
// kind the cases take, letters of several pieces included, each against the 128-bit sums.
TEST_P(LocalCostPaths, SeriesSideBySideAgreeWithTheStraightforwardSums) {
    const CostCase& c = GetParam();
    const SeriesTask task = MakeTask(c);
    const std::span<const int32_t> y = CostSamples(task);
    const int32_t last = c.N - c.L;
    const int32_t from = std::min(5, last);
    const int32_t to = last;
    const PositionRange ranges[] = {{0, last}, {std::min(from + 500, last), std::min(from + 530, last)}, {to, to}};
    const PositionRange none[] = {{0, last}, {7, 6}, {to, to}};
    for (KernelSet path : Paths()) {
        for (const PositionRange* r : {ranges, none}) {
            SCOPED_TRACE(testing::Message() << KernelSetName(path) << (r == none ? ", series 2 empty" : ""));
            const std::size_t stride = At(to - from) + 3;
            std::vector<int64_t> out(3 * stride, 12345);
            LocalCostColumns(task, y, r, from, to, out.data(), stride, LargestSample(task.Observable.Samples), nullptr,
                             path);
            for (int32_t s = 1; s <= 3; ++s) {
                const PositionRange own = ClampRange(r[s - 1].From, r[s - 1].To, from, to);
                for (int32_t n = from; n <= to; ++n) {
                    const int64_t got = out[At(s - 1) * stride + At(n - from)];
                    if (n >= own.From && n <= own.To) {
                        ASSERT_EQ(got, static_cast<int64_t>(Straightforward(task, n, s)))
                            << "series " << s << ", n " << n;
                    } else {
                        ASSERT_EQ(got, 12345) << "written outside series " << s << "'s positions, n " << n;
                    }
                }
            }
        }
    }
}

// More series than one batch of letters shares a tile's samples: forty series over three letters.
TEST(LocalCostColumns, ManySeriesAgreeWithOneColumnAtATime) {
    SeriesTask task = MakeTask(kCostCases[2]);
    std::vector<int32_t> letters;
    for (int32_t s = 0; s < 40; ++s) {
        letters.push_back(s % 3 + 1);
    }
    task.Pattern = MakeWord(letters);
    const std::span<const int32_t> y = CostSamples(task);
    const int32_t from = 100;
    const int32_t to = 1400;
    // Staggered ranges, so tiles cover only parts of some series, and one range shared by all, so
    // every tile covers every series whole (the last tile ends short of a register).
    for (const int32_t stagger : {1, 0}) {
        std::vector<PositionRange> ranges;
        for (int32_t s = 0; s < 40; ++s) {
            ranges.push_back({from + 20 * s * stagger, to - 7 * s * stagger});
        }
        for (KernelSet path : Paths()) {
            SCOPED_TRACE(testing::Message() << KernelSetName(path) << (stagger ? " staggered" : " shared"));
            const std::size_t stride = At(to - from) + 1;
            std::vector<int64_t> out(40 * stride, 0);
            LocalCostColumns(task, y, ranges.data(), from, to, out.data(), stride,
                             LargestSample(task.Observable.Samples), nullptr, path);
            for (int32_t s = 1; s <= 40; ++s) {
                const PositionRange r = ranges[At(s - 1)];
                std::vector<int64_t> column(At(r.To - r.From) + 1);
                LocalCostColumn(task, y, s, r.From, r.To, column.data(), nullptr, KernelSet::Portable);
                const auto begin = out.begin() + static_cast<std::ptrdiff_t>(At(s - 1) * stride + At(r.From - from));
                ASSERT_TRUE(std::equal(column.begin(), column.end(), begin)) << "series " << s;
            }
        }
    }
}

// An Observable shorter than N reads as zeros past its end on every path: columns and series
// side by side against the same task with the zeros written out, with the end anywhere in a
// letter's reach, at a position, and before the positions asked for.
TEST_P(LocalCostPaths, AShortObservableReadsAsZerosPastItsEnd) {
    const CostCase& c = GetParam();
    const int32_t last = c.N - c.L;
    for (const int32_t kept : {c.N - 1, c.N - c.L / 2, last, last / 2, 3, 0}) {
        SCOPED_TRACE(testing::Message() << kept << " samples of " << c.N);
        SeriesTask shorter = MakeTask(c);
        shorter.Observable.Samples.resize(At(kept));
        SeriesTask padded = MakeTask(c);
        std::fill(padded.Observable.Samples.begin() + kept, padded.Observable.Samples.end(), 0);
        const std::span<const int32_t> y = CostSamples(shorter);
        ASSERT_EQ(y.size(), At(kept));
        const int32_t from = std::max(0, std::min(kept, last) - 40);
        const PositionRange ranges[] = {{from, last}, {from + 1, last}, {last, last}};
        for (KernelSet path : Paths()) {
            SCOPED_TRACE(KernelSetName(path));
            for (int32_t s = 1; s <= 3; ++s) {
                std::vector<int64_t> out(At(last - from) + 1);
                LocalCostColumn(shorter, y, s, from, last, out.data(), nullptr, path);
                for (int32_t n = from; n <= last; ++n) {
                    ASSERT_EQ(out[At(n - from)], static_cast<int64_t>(Straightforward(padded, n, s)))
                        << "series " << s << ", n " << n;
                }
            }
            const std::size_t stride = At(last - from) + 1;
            std::vector<int64_t> out(3 * stride, 0);
            LocalCostColumns(shorter, y, ranges, from, last, out.data(), stride, LargestSample(y), nullptr, path);
            for (int32_t s = 1; s <= 3; ++s) {
                for (int32_t n = ranges[s - 1].From; n <= last; ++n) {
                    ASSERT_EQ(out[At(s - 1) * stride + At(n - from)],
                              static_cast<int64_t>(Straightforward(padded, n, s)))
                        << "side by side, series " << s << ", n " << n;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, LocalCostPaths, testing::ValuesIn(kCostCases),
                         [](const testing::TestParamInfo<CostCase>& c) { return std::string(c.param.Name); });

TEST(LocalCostLanes, ChoiceFollowsTheLargestMagnitudes) {
    struct Case {
        int64_t Letter;
        int64_t Sample;
        CostLanes Lanes;
    };
    const Case cases[] = {
        {0, 0, CostLanes::Pairs16},
        {32767, 32767, CostLanes::Pairs16},
        {32768, 1, CostLanes::Lanes32},
        {1, 32768, CostLanes::Lanes32},
        {32768, 65535, CostLanes::Lanes32},
        {46340, 46341, CostLanes::Lanes32},
        {46341, 46341, CostLanes::Wide64},
        {kInt32Max, 1, CostLanes::Lanes32},
        {kInt32Max, 2, CostLanes::Wide64},
        {0, kInt32Max, CostLanes::Lanes32},
        {0, kInt32Max + 1, CostLanes::Wide64},
        {kInt32Max + 1, 0, CostLanes::Wide64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CostLanesFor(c.Letter, c.Sample), c.Lanes) << c.Letter << " x " << c.Sample;
    }
}

TEST(LocalCostLanes, PortableAndTheProcessSetAreAlwaysAvailable) {
    EXPECT_TRUE(CostSetAvailable(KernelSet::Portable));
    EXPECT_TRUE(CostSetAvailable(CostSetOf(std::nullopt)));
    {
        const ForcedPath forced(KernelSet::Portable);
        EXPECT_EQ(CostSetOf(std::nullopt), KernelSet::Portable);
    }
    EXPECT_EQ(CostSetOf(std::nullopt), ActiveKernelSet());
}

TEST(LocalCostCancel, EveryPathStopsOnceCancelIsSetAndAHookAloneChangesNothing) {
    const CostCase c{"Long", 40000, 20, -300, 300, -300, 300, CostLanes::Pairs16, 21};
    const SeriesTask task = MakeTask(c);
    const std::span<const int32_t> y = CostSamples(task);
    const int32_t last = c.N - c.L;
    std::vector<int64_t> bare(At(last) + 1);
    LocalCostColumn(task, y, 2, 0, last, bare.data(), nullptr, KernelSet::Portable);
    for (KernelSet path : Paths()) {
        SCOPED_TRACE(KernelSetName(path));
        std::vector<int64_t> out(bare.size());
        DivisionProgress progress;
        LocalCostColumn(task, y, 2, 0, last, out.data(), &progress, path);
        EXPECT_EQ(out, bare);
        progress.RequestCancel();
        EXPECT_THROW(LocalCostColumn(task, y, 2, 0, last, out.data(), &progress, path), DivisionCancelled);
    }
}

/** An independent copy of everything a division reads. */
void CopyInput(const SeriesTask& from, SeriesTask& to) {
    TaskGeometry::Of(from).ApplyTo(to);
    to.Pattern = MakeWord(std::vector<int32_t>(from.Pattern->Items.begin() + 1, from.Pattern->Items.end()));
    std::vector<std::vector<int32_t>> letters;
    for (int32_t l = 1; l <= from.Alphabet->LetterCount; ++l) {
        letters.push_back(from.Alphabet->Shapes[At(l)]->Samples);
    }
    to.Alphabet = MakeAlphabet(letters);
    to.Observable = from.Observable;
    to.Unobservable.FragCount = from.Unobservable.FragCount;
}

// Whole divisions with every path forced: the generator's series at noise 50, the same with the
// samples scaled until the largest is at the edge of 16 bits (every letter cut into pieces), and
// scaled past 16 bits into 32-bit lanes.
TEST(LocalCostDivisions, EveryPathGivesTheStraightforwardDivisions) {
    struct Case {
        const char* Name;
        int32_t N;
        int32_t Letters;
        int64_t Scale;  // samples are multiplied by Scale / their largest magnitude; 0: as drawn
        uint32_t Seed;
    };
    const Case cases[] = {
        {"preset 1200, noise 50", 1200, 5, 0, 31},
        {"samples at the edge of 16 bits", 1200, 3, 32767, 32},
        {"samples past 16 bits", 600, 4, 3000000, 33},
    };
    for (const Case& c : cases) {
        SeriesTask problem;
        Lcg rng;
        rng.Seed(c.Seed);
        problem.Alphabet = BuildAlphabet(rng);
        problem.SetGeometry(c.N, kPresetTMin, kPresetTMax, kPresetFragLen);
        std::vector<int32_t> pattern(At(c.Letters));
        for (int32_t& p : pattern) {
            p = division_fixtures::DrawBetween(rng, 1, kStandardLetterCount);
        }
        problem.Pattern = MakeWord(pattern);
        ASSERT_TRUE(BuildSeries(problem, rng)) << c.Name;
        AddNoise(problem.Observable, 50, problem.Unobservable, problem.Noise, rng);
        if (c.Scale > 0) {
            int64_t largest = 1;
            for (int32_t v : problem.Observable.Samples) {
                largest = std::max<int64_t>(largest, v < 0 ? -int64_t{v} : v);
            }
            for (int32_t& v : problem.Observable.Samples) {
                v = static_cast<int32_t>(v * c.Scale / largest);
            }
        }
        for (bool known : {false, true}) {
            SeriesTask straight;
            CopyInput(problem, straight);
            std::ostringstream diag;
            const int64_t expected =
                known ? reference::DivideKnown(straight, diag) : reference::DivideUnknown(straight);
            for (KernelSet path : Paths()) {
                SCOPED_TRACE(testing::Message()
                             << c.Name << (known ? ", known" : ", unknown") << ", " << KernelSetName(path));
                const ForcedPath forced(path);
                SeriesTask fast;
                CopyInput(problem, fast);
                std::ostringstream fastDiag;
                const int64_t cost = known ? DivideKnown(fast, fastDiag) : DivideUnknown(fast);
                EXPECT_EQ(fastDiag.str(), diag.str());
                EXPECT_EQ(cost, expected);
                EXPECT_EQ(fast.Estimation.FragCount, straight.Estimation.FragCount);
                EXPECT_EQ(Join(fast.Estimation.Pos), Join(straight.Estimation.Pos));
                EXPECT_EQ(Join(fast.Estimation.SeriesEnd), Join(straight.Estimation.SeriesEnd));
                EXPECT_EQ(fast.Estimation.Samples, straight.Estimation.Samples);
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
