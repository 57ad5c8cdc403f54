// The unknown-count profile: the division's forward fill over [position][series], then a backward
// pass over the same chains, each fragment's local cost counted in the forward part only.

#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/certainty_common.h"
#include "algorithms/local_costs.h"
#include "algorithms/sets.h"

namespace quorvane::certainty {
namespace {

// How a position may serve series 1, as the division's three starting sets sort it.
enum class FirstRole : uint8_t { None, StartOnly, StartOrFollow, FollowOnly };

struct Chains {
    int32_t S = 0;
    int32_t LastRow = -1;
    int32_t TMin = 1;
    int32_t TMax = 1;
    int32_t BMid = 0;
    int32_t BMax = 0;
    std::vector<int32_t> Lo;  // per series t, the least position of a fragment of series t (OmegaFree(t))
    PositionRange First{0, -1}, Either{0, -1}, Next{0, -1};
    std::vector<uint8_t> Admissible;

    FirstRole Role(int32_t n) const {
        if (!Admissible[static_cast<std::size_t>(n)]) {
            return FirstRole::None;
        }
        const auto in = [n](PositionRange r) { return n >= r.From && n <= r.To; };
        return in(First)    ? FirstRole::StartOnly
               : in(Either) ? FirstRole::StartOrFollow
               : in(Next)   ? FirstRole::FollowOnly
                            : FirstRole::None;
    }
    /** True when the division gives series s >= 2 a value at n, always from a predecessor. */
    bool Visits(int32_t n, int32_t s) const {
        return Admissible[static_cast<std::size_t>(n)] && n >= Lo[static_cast<std::size_t>(s)] && n <= BMax;
    }
    /** True when a fragment at n in series s takes a predecessor in the division's chains. */
    bool Follows(int32_t n, int32_t s) const {
        if (s == 1) {
            const FirstRole role = Role(n);
            return role == FirstRole::StartOrFollow || role == FirstRole::FollowOnly;
        }
        return Visits(n, s);
    }
};

PositionRange SetRange(int found, int32_t left, int32_t right, int32_t lastRow) {
    return found == 1 ? ClampRange(left, right, 0, lastRow) : PositionRange{0, -1};
}

Chains ChainsOf(const SeriesTask& task, int32_t S, int32_t lastRow) {
    Chains c;
    c.S = S;
    c.LastRow = lastRow;
    c.TMin = task.TMin;
    c.TMax = task.TMax;
    c.BMid = task.BMid;
    c.BMax = task.BMax;
    c.Lo.assign(static_cast<std::size_t>(S) + 1, 0);
    for (int32_t t = 1; t <= S; ++t) {
        int32_t left = 0;
        int32_t right = -1;
        OmegaFree(task, t, left, right);
        c.Lo[static_cast<std::size_t>(t)] = left;
    }
    int32_t left = 0;
    int32_t right = -1;
    int found = OmegaFirst(task, left, right);
    c.First = SetRange(found, left, right, lastRow);
    found = OmegaFirstOrNext(task, left, right);
    c.Either = SetRange(found, left, right, lastRow);
    found = OmegaNext(task, left, right);
    c.Next = SetRange(found, left, right, lastRow);
    c.Admissible.resize(static_cast<std::size_t>(lastRow + 1));
    for (int32_t n = 0; n <= lastRow; ++n) {
        c.Admissible[static_cast<std::size_t>(n)] = IsAdmissible(task, n) ? 1 : 0;
    }
    return c;
}

// F[n][s - 1]: the least cost of a chain that ends with a fragment at n in series s, its cost included.
std::vector<int64_t> Forward(const Chains& c, const Table2D<int64_t>& g, DivisionProgress* progress) {
    const int32_t S = c.S;
    std::vector<int64_t> F(CheckedCells({c.LastRow + 1, S}, sizeof(int64_t)), kNoValue);
    std::vector<SlidingMin> window(static_cast<std::size_t>(S) + 1, SlidingMin(WindowWidth(c.TMin, c.TMax)));
    RowTicker ticker(progress);
    for (int32_t n = 0; n <= c.LastRow; ++n) {
        for (int32_t t = 1; t <= S; ++t) {
            const int64_t lo = std::max<int64_t>({c.Lo[static_cast<std::size_t>(t)], int64_t{n} - c.TMax, 0});
            window[static_cast<std::size_t>(t)].MoveTo(static_cast<int32_t>(lo), n - c.TMin,
                                                       [&](int32_t i, int64_t& v) {
                                                           v = F[Cell(i, S, t - 1)];
                                                           return v != kNoValue;
                                                       });
        }
        const int64_t before = Least(window[1]);
        switch (c.Role(n)) {
            case FirstRole::StartOnly:
                F[Cell(n, S, 0)] = g(n, 1);
                break;
            case FirstRole::StartOrFollow:
                // A chain costing exactly 0 so far is as good as none: either way the sum is g.
                F[Cell(n, S, 0)] = g(n, 1) + (before != kNoValue && before <= 0 ? before : 0);
                break;
            case FirstRole::FollowOnly:
                F[Cell(n, S, 0)] = Plus(g(n, 1), before);
                break;
            case FirstRole::None:
                break;
        }
        for (int32_t s = 2; s <= S; ++s) {
            if (c.Visits(n, s)) {
                const int64_t best = std::min(Least(window[static_cast<std::size_t>(s - 1)]),
                                              Least(window[static_cast<std::size_t>(s)]));
                F[Cell(n, S, s - 1)] = Plus(g(n, s), best);
            }
        }
        ticker.Row();
    }
    return F;
}

// The backward pass: B[n][s], the least cost of what follows a fragment at n in series s up to the
// end of a chain, found right to left; profile[n] = min over s of F[n][s] + B[n][s].
std::vector<int64_t> Backward(const Chains& c, const Table2D<int64_t>& g, const std::vector<int64_t>& F,
                              DivisionProgress* progress) {
    const int32_t S = c.S;
    const int32_t R = c.LastRow;
    // g + B of the last TMin positions per series: a successor enters its window TMin positions on.
    int64_t slots = 1;
    while (slots < int64_t{c.TMin} + 1) {
        slots *= 2;
    }
    const std::size_t mask = static_cast<std::size_t>(slots - 1);
    std::vector<int64_t> after(CheckedCells({slots, S + 1}, sizeof(int64_t)), kNoValue);
    // Mirrored positions i = R - m, so that the successors' window moves right as n falls.
    std::vector<SlidingMin> window(static_cast<std::size_t>(S) + 2, SlidingMin(WindowWidth(c.TMin, c.TMax)));
    std::vector<int64_t> profile(static_cast<std::size_t>(R + 1), kNoValue);
    RowTicker ticker(progress);
    for (int32_t n = R; n >= 0; --n) {
        const int64_t lo = std::max<int64_t>(int64_t{R} - n - c.TMax, 0);
        const int64_t hi = int64_t{R} - n - c.TMin;
        for (int32_t t = 1; t <= S; ++t) {
            window[static_cast<std::size_t>(t)].MoveTo(
                static_cast<int32_t>(lo), static_cast<int32_t>(std::max<int64_t>(hi, -1)), [&](int32_t i, int64_t& v) {
                    v = after[Cell(static_cast<int64_t>(static_cast<std::size_t>(R - i) & mask), S + 1, t)];
                    return v != kNoValue;
                });
        }
        int64_t best = kNoValue;
        for (int32_t s = 1; s <= S; ++s) {
            const bool last = s == S && n >= c.BMid && n <= c.BMax;
            int64_t rest = last ? 0 : kNoValue;
            if (n >= c.Lo[static_cast<std::size_t>(s)]) {
                rest = std::min(rest, Least(window[static_cast<std::size_t>(s)]));
                if (s < S) {
                    rest = std::min(rest, Least(window[static_cast<std::size_t>(s + 1)]));
                }
            }
            best = std::min(best, Plus(F[Cell(n, S, s - 1)], rest));
            after[Cell(static_cast<int64_t>(static_cast<std::size_t>(n) & mask), S + 1, s)] =
                c.Follows(n, s) ? Plus(g(n, s), rest) : kNoValue;
        }
        profile[static_cast<std::size_t>(n)] = best;
        ticker.Row();
    }
    return profile;
}

}  // namespace

std::vector<int64_t> UnknownProfile(const SeriesTask& task, DivisionProgress* progress) {
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const Table2D<int64_t> g = LocalCosts(task);
    const int32_t lastRow = g.Rows() - 1;
    if (S < 1 || lastRow < 0) {
        return std::vector<int64_t>(static_cast<std::size_t>(std::max(lastRow + 1, 0)), kNoValue);
    }
    const Chains chains = ChainsOf(task, S, lastRow);
    const std::vector<int64_t> F = Forward(chains, g, progress);
    division::StepDone(progress);
    std::vector<int64_t> profile = Backward(chains, g, F, progress);
    division::StepDone(progress);
    return profile;
}

}  // namespace quorvane::certainty
