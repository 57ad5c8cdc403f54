// The certainty against enumeration: on small random geometries every admissible chain with every
// split into series is priced, and the cost of each count, the profile and the margins must equal
// what the enumeration gives, to the last integer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/divide.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

using division_fixtures::At;
using division_fixtures::Join;
using division_fixtures::LocalCost;

// Both ends are included, so `hi` must not be below `lo`: a span of zero would divide by zero.
// Draw(rng, -3, 3) takes a remainder of 0 to 6 and shifts it to -3 to 3.
int32_t Draw(Lcg& rng, int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(rng.Next() % static_cast<uint32_t>(hi - lo + 1));
}

/** A small task as a run would hold it, drawn whole from `rng`, with its problem's description. */
struct Small {
    SeriesTask Task;
    std::string Text;
};

// The order of the draws fixes which problems a seed yields, so adding or moving one changes every
// later problem of that case. TMin is drawn above the fragment length, which keeps neighbouring
// fragments from overlapping.
Small DrawSmall(Lcg& rng, int32_t series, bool zeros) {
    Small out;
    SeriesTask& task = out.Task;
    const int32_t L = Draw(rng, 1, 3);
    const int32_t tMin = Draw(rng, L + 1, L + 3);
    const int32_t tMax = Draw(rng, tMin, tMin + 4);
    // The lower end leaves room for one fragment per series at the closest spacing, plus one
    // sample. With three series it is at most 3 + 6 * 2 + 1 = 16, so the range up to 32 is never
    // empty.
    const int32_t N = Draw(rng, L + tMin * (series - 1) + 1, 32);
    // The two bounds are drawn independently, so some problems have no chain at all; the test
    // skips those.
    const int32_t aMid = Draw(rng, 0, N - L);
    const int32_t bMid = Draw(rng, 0, N - L);
    task.SetBounds(N, aMid, bMid, tMin, tMax, L);
    std::vector<std::vector<int32_t>> letters(At(Draw(rng, 1, 3)), std::vector<int32_t>(At(L)));
    for (auto& letter : letters) {
        for (auto& v : letter) {
            v = Draw(rng, -3, 3);
        }
    }
    std::vector<int32_t> pattern;
    for (int32_t s = 0; s < series; ++s) {
        pattern.push_back(Draw(rng, 1, static_cast<int32_t>(letters.size())));
    }
    task.Alphabet = MakeAlphabet(letters);
    task.Pattern = MakeWord(pattern);
    task.Observable.Length = N;
    task.Observable.Samples.assign(At(N), 0);
    for (auto& v : task.Observable.Samples) {
        // With `zeros` set the samples consume no draws.
        v = zeros ? 0 : Draw(rng, -6, 6);
    }
    std::ostringstream text;
    text << "N=" << N << " L=" << L << " TMin=" << tMin << " TMax=" << tMax << " AMid=" << aMid << " BMid=" << bMid
         << " pattern=(" << Join(pattern) << ") y=(" << Join(task.Observable.Samples) << ")";
    for (const auto& letter : letters) {
        text << " letter=(" << Join(letter) << ")";
    }
    out.Text = text.str();
    return out;
}

/**
 * Every chain of admissible positions, the first in AMin..AMid, each next TMin..TMax further, the
 * last in BMid..BMax, its series rising from 1 to S by 0 or 1 a fragment: the least price of each
 * count, and per position the least price of a chain through it (only chains of `profileCount`
 * fragments when that is positive).
 */
class Enumeration {
public:
    // One entry per possible fragment start, 0 to N - FragLen. A start that no accepted chain
    // passes through keeps kNoValue, which is also how the computed profile must mark it.
    Enumeration(const SeriesTask& task, int32_t profileCount) : task_(task), profileCount_(profileCount) {
        profile.assign(At(task.N - task.FragLen + 1), kNoValue);
    }

    void Run() {
        for (int32_t n = task_.AMin; n <= std::min(task_.AMid, task_.BMax); ++n) {
            Extend(n, 1, LocalCost(task_, n, 1));
        }
    }

    std::map<int32_t, int64_t> byCount;
    std::vector<int64_t> profile;
    int64_t visited = 0;

private:
    // Depth-first step. On entry `chain_` holds the positions before `at`, while `sum` already
    // includes the cost at `at`. Both early returns come before the push, so the chain stays
    // balanced.
    void Extend(int32_t at, int32_t series, int64_t sum) {
        // Only admissible positions count as visits. Past 200000 the search stops going deeper and
        // its figures are incomplete, so the caller must check `visited` before using them.
        if (!IsAdmissible(task_, at) || ++visited > 200000) {
            return;
        }
        chain_.push_back(at);
        const int32_t S = task_.Pattern->Count;
        const int32_t m = static_cast<int32_t>(chain_.size());
        // A complete chain is recorded but not closed: the loop below may still add fragments
        // carrying the last series, giving a chain of a higher count.
        if (at >= task_.BMid && series == S) {
            auto [it, fresh] = byCount.emplace(m, sum);
            it->second = fresh ? sum : std::min(it->second, sum);
            // The count filter applies to the profile alone; `byCount` collects every count even
            // when the division is given one.
            if (profileCount_ == 0 || m == profileCount_) {
                for (int32_t p : chain_) {
                    profile[At(p)] = std::min(profile[At(p)], sum);
                }
            }
        }
        for (int32_t next = at + task_.TMin; next <= std::min(at + task_.TMax, task_.BMax); ++next) {
            // A fragment stays in its series or moves to the next, so no series is skipped. With S
            // = 2, series 1 may be followed by 1 or 2, and series 2 only by 2.
            for (int32_t s = series; s <= std::min(series + 1, S); ++s) {
                Extend(next, s, sum + LocalCost(task_, next, s));
            }
        }
        chain_.pop_back();
    }

    const SeriesTask& task_;
    int32_t profileCount_;
    std::vector<int32_t> chain_;
};

struct Case {
    const char* Name;
    uint32_t Seed;
    int32_t Series;
    bool Known;
    bool Zeros;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.Name;
}

std::string CaseName(const testing::TestParamInfo<Case>& c) {
    return c.param.Name;
}

class CertaintyExhaustive : public testing::TestWithParam<Case> {};

// Each round draws a problem, enumerates it, divides it and compares the certainty with the
// enumeration. Problems that cannot be divided or fully enumerated are skipped.
TEST_P(CertaintyExhaustive, EveryFigureEqualsEnumeration) {
    const Case& c = GetParam();
    Lcg rng;
    rng.Seed(c.Seed);
    int32_t checked = 0;
    for (int32_t i = 0; i < 300; ++i) {
        Small small = DrawSmall(rng, c.Series, c.Zeros);
        SeriesTask& task = small.Task;
        const int32_t S = c.Series;
        // Each series needs a fragment of its own. This check also keeps the draw of K below from
        // getting an empty range.
        if (S > task.KMax) {
            continue;
        }
        // Zero stays in place when the count is unknown, and the enumeration takes it as leave to
        // profile chains of every count.
        int32_t K = 0;
        if (c.Known) {
            K = Draw(rng, S, task.KMax);
            task.FragNum = K;
            task.Unobservable.FragCount = K;
            if (!HasArrangement(task, K)) {
                continue;
            }
        }
        Enumeration all(task, K);
        all.Run();
        if (all.byCount.empty() || all.visited > 200000) {
            continue;
        }
        std::ostringstream diag;
        // The division must come first: it leaves in the task the estimation that the certainty
        // and the checks below start from.
        const int64_t cost = c.Known ? DivideKnown(task, diag) : DivideUnknown(task);
        const int32_t counts = Draw(rng, 0, 3);
        const Certainty got = ComputeCertainty(task, c.Known, cost, counts);
        SCOPED_TRACE("problem " + std::to_string(i) + " K=" + std::to_string(K) + " W=" + std::to_string(counts) +
                     ": " + small.Text);

        const int32_t m = task.Estimation.FragCount;
        std::vector<CountCost> expected;
        for (const auto& [count, least] : all.byCount) {
            // The expected counts lie within `counts` of the estimated one, clipped to S and KMax.
            // With m = 4, S = 2 and W = 3 the window is 2 to 7, or to KMax if that is smaller. The
            // map yields them in rising order, and the comparison depends on that order.
            if (count >= std::max(S, m - counts) && count <= std::min(task.KMax, m + counts)) {
                expected.push_back({count, least});
            }
        }
        ASSERT_EQ(got.CostByCount, expected);
        ASSERT_EQ(got.Profile, all.profile);
        if (!c.Known) {
            // In blocks of a few positions, so the forward values kept between blocks are used.
            const int32_t block = Draw(rng, 1, 6);
            ASSERT_EQ(certainty::UnknownProfile(task, nullptr, block), all.profile) << "blocks of " << block;
        }
        std::vector<int64_t> margins;
        for (int32_t f = 1; f <= m; ++f) {
            const int32_t p = task.Estimation.Pos[At(f)];
            // The margin is the extra price of moving a fragment to its cheapest rival start
            // within half a fragment length. For length 3 the rivals are p - 1 and p + 1; for
            // length 1 there are none, and the margin stays kNoValue instead of having the cost
            // subtracted from it.
            int64_t least = kNoValue;
            for (int32_t q = 0; q < static_cast<int32_t>(all.profile.size()); ++q) {
                if (q != p && std::abs(q - p) <= task.FragLen / 2) {
                    least = std::min(least, all.profile[At(q)]);
                }
            }
            margins.push_back(least == kNoValue ? kNoValue : least - cost);
        }
        ASSERT_EQ(got.Margins, margins);
        ++checked;
    }
    // Without this floor a case that skipped nearly all of its 300 problems would still pass.
    EXPECT_GE(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, CertaintyExhaustive,
    testing::Values(Case{"UnknownOneSeries", 3, 1, false, false}, Case{"UnknownTwoSeries", 5, 2, false, false},
                    Case{"UnknownThreeSeries", 7, 3, false, false}, Case{"UnknownOnZeros", 9, 2, false, true},
                    Case{"KnownOneSeries", 13, 1, true, false}, Case{"KnownTwoSeries", 17, 2, true, false},
                    Case{"KnownThreeSeries", 19, 3, true, false}, Case{"KnownOnZeros", 23, 3, true, true}),
    CaseName);

}  // namespace
}  // namespace quorvane
