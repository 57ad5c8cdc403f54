// The unknown-count profile: the division's forward fill over [position][series], then a backward
// pass over the same chains, each fragment's local cost counted in the forward part only.

#include <algorithm>
#include <span>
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

// The local costs of positions From..To of every series, series by series (To - From + 1 apart).
class CostBlock {
public:
    CostBlock(const SeriesTask& task, int32_t S, int32_t lastRow, int32_t rows)
        : task_(task),
          y_(CostSamples(task)),
          largest_(LargestSample(y_)),
          ranges_(static_cast<std::size_t>(S), PositionRange{0, lastRow}),
          cells_(CheckedCells({rows, S}, sizeof(int64_t))) {}

    void Fill(int32_t from, int32_t to, const DivisionProgress* progress) {
        from_ = from;
        stride_ = static_cast<std::size_t>(to - from + 1);
        LocalCostColumns(task_, y_, ranges_.data(), from, to, cells_.data(), stride_, largest_, progress);
    }
    int64_t operator()(int32_t n, int32_t s) const {
        return cells_[static_cast<std::size_t>(s - 1) * stride_ + static_cast<std::size_t>(n - from_)];
    }

private:
    const SeriesTask& task_;
    std::span<const int32_t> y_;
    int64_t largest_;
    std::vector<PositionRange> ranges_;
    std::vector<int64_t> cells_;
    int32_t from_ = 0;
    std::size_t stride_ = 1;
};

// F[n][s]: the least cost of a chain that ends with a fragment at n in series s, its cost included,
// for the rows Base..Base + Rows - 1: a block and the TMax rows before it, which its windows read.
struct ForwardRows {
    int64_t Base = 0;
    int32_t S = 0;
    std::vector<int64_t> Cells;
    int64_t& At(int64_t n, int32_t s) { return Cells[Cell(n - Base, S, s - 1)]; }
};

// F over the block from..to, from the TMax rows before it already in `f` (f.Base = from - TMax).
// A fragment at n takes its predecessor in series t from max(Lo[t], n - TMax, 0)..n - TMin: the
// last TMax - TMin + 1 values of a stream that receives, at each n, F at n - TMin (none when that
// lies below Lo[t] or 0).
void ForwardBlock(const Chains& c, const CostBlock& g, int32_t from, int32_t to, ForwardRows& f,
                  std::vector<LastValuesMin>& window, RowTicker& ticker) {
    const int32_t S = c.S;
    const auto predecessor = [&](int64_t m, int32_t t) {
        return m < 0 || m < c.Lo[static_cast<std::size_t>(t)] ? kNoValue : f.At(m, t);
    };
    for (int32_t t = 1; t <= S; ++t) {
        LastValuesMin& w = window[static_cast<std::size_t>(t)];
        w.Restart();
        for (int64_t m = int64_t{from} - c.TMax; m < int64_t{from} - c.TMin; ++m) {
            w.Push(predecessor(m, t));
        }
    }
    for (int32_t n = from; n <= to; ++n) {
        for (int32_t t = 1; t <= S; ++t) {
            window[static_cast<std::size_t>(t)].Push(predecessor(int64_t{n} - c.TMin, t));
        }
        for (int32_t s = 1; s <= S; ++s) {
            f.At(n, s) = kNoValue;
        }
        const int64_t before = window[1].Least();
        switch (c.Role(n)) {
            case FirstRole::StartOnly:
                f.At(n, 1) = g(n, 1);
                break;
            case FirstRole::StartOrFollow:
                // A chain costing exactly 0 so far is as good as none: either way the sum is g.
                f.At(n, 1) = g(n, 1) + (before != kNoValue && before <= 0 ? before : 0);
                break;
            case FirstRole::FollowOnly:
                f.At(n, 1) = Plus(g(n, 1), before);
                break;
            case FirstRole::None:
                break;
        }
        for (int32_t s = 2; s <= S; ++s) {
            if (c.Visits(n, s)) {
                const int64_t best = std::min(window[static_cast<std::size_t>(s - 1)].Least(),
                                              window[static_cast<std::size_t>(s)].Least());
                f.At(n, s) = Plus(g(n, s), best);
            }
        }
        ticker.Row();
    }
}

// The backward pass's state, carried from block to block right to left: B[n][s] is the least cost
// of what follows a fragment at n in series s up to the end of a chain.
class BackwardState {
public:
    explicit BackwardState(const Chains& c) : c_(c) {
        // g + B of the last TMin + 1 positions per series: a successor enters its window TMin on.
        int64_t slots = 1;
        while (slots < int64_t{c.TMin} + 1) {
            slots *= 2;
        }
        mask_ = static_cast<std::size_t>(slots - 1);
        after_.assign(CheckedCells({slots, c.S + 1}, sizeof(int64_t)), kNoValue);
        window_.assign(static_cast<std::size_t>(c.S) + 2, LastValuesMin(WindowWidth(c.TMin, c.TMax)));
    }

    /** B at n, then profile[n] = min over s of F[n][s] + B[n][s]; n falls by one each call. */
    int64_t Step(int32_t n, const CostBlock& g, ForwardRows& f) {
        const int32_t S = c_.S;
        // The successors n + TMin..n + TMax are the last TMax - TMin + 1 values pushed, one a step.
        const int64_t m = int64_t{n} + c_.TMin;
        for (int32_t t = 1; t <= S; ++t) {
            window_[static_cast<std::size_t>(t)].Push(m <= c_.LastRow ? after_[Slot(static_cast<int32_t>(m), t)]
                                                                      : kNoValue);
        }
        int64_t best = kNoValue;
        for (int32_t s = 1; s <= S; ++s) {
            const bool last = s == S && n >= c_.BMid && n <= c_.BMax;
            int64_t rest = last ? 0 : kNoValue;
            if (n >= c_.Lo[static_cast<std::size_t>(s)]) {
                rest = std::min(rest, window_[static_cast<std::size_t>(s)].Least());
                if (s < S) {
                    rest = std::min(rest, window_[static_cast<std::size_t>(s + 1)].Least());
                }
            }
            best = std::min(best, Plus(f.At(n, s), rest));
            after_[Slot(n, s)] = c_.Follows(n, s) ? Plus(g(n, s), rest) : kNoValue;
        }
        return best;
    }

private:
    std::size_t Slot(int32_t m, int32_t s) const {
        return Cell(static_cast<int64_t>(static_cast<std::size_t>(m) & mask_), c_.S + 1, s);
    }

    const Chains& c_;
    std::size_t mask_ = 0;
    std::vector<int64_t> after_;
    std::vector<LastValuesMin> window_;
};

// Forward once over every block, keeping only the TMax rows before each; then block by block from
// the last, the block's F again from those rows, and the backward pass over it.
std::vector<int64_t> Profile(const SeriesTask& task, const Chains& c, int32_t blockRows, DivisionProgress* progress) {
    const int32_t S = c.S;
    const int64_t history = c.TMax;
    const int64_t blocks = (int64_t{c.LastRow} + blockRows) / blockRows;
    CostBlock g(task, S, c.LastRow, blockRows);
    ForwardRows f{-history, S, std::vector<int64_t>(CheckedCells({history + blockRows, S}, sizeof(int64_t)), kNoValue)};
    std::vector<int64_t> kept(CheckedCells({blocks, history, S}, sizeof(int64_t)));
    const std::size_t keptRows = static_cast<std::size_t>(history * S);
    std::vector<LastValuesMin> window(static_cast<std::size_t>(S) + 1, LastValuesMin(WindowWidth(c.TMin, c.TMax)));
    RowTicker ticker(progress);
    for (int64_t b = 0; b < blocks; ++b) {
        const int32_t from = static_cast<int32_t>(b * blockRows);
        const int32_t to = static_cast<int32_t>(std::min<int64_t>(from + int64_t{blockRows} - 1, c.LastRow));
        std::copy_n(f.Cells.begin(), keptRows, kept.begin() + static_cast<std::ptrdiff_t>(b) * keptRows);
        g.Fill(from, to, progress);
        ForwardBlock(c, g, from, to, f, window, ticker);
        // The block's last TMax rows become the next block's history.
        const int64_t span = to - from + 1;
        std::copy(f.Cells.begin() + span * S, f.Cells.begin() + (span + history) * S, f.Cells.begin());
        f.Base += span;
    }
    division::StepDone(progress);
    std::vector<int64_t> profile(static_cast<std::size_t>(c.LastRow + 1), kNoValue);
    BackwardState back(c);
    for (int64_t b = blocks - 1; b >= 0; --b) {
        const int32_t from = static_cast<int32_t>(b * blockRows);
        const int32_t to = static_cast<int32_t>(std::min<int64_t>(from + int64_t{blockRows} - 1, c.LastRow));
        std::copy_n(kept.begin() + static_cast<std::ptrdiff_t>(b) * keptRows, keptRows, f.Cells.begin());
        f.Base = from - history;
        g.Fill(from, to, progress);
        ForwardBlock(c, g, from, to, f, window, ticker);
        for (int32_t n = to; n >= from; --n) {
            profile[static_cast<std::size_t>(n)] = back.Step(n, g, f);
            ticker.Row();
        }
    }
    division::StepDone(progress);
    return profile;
}

}  // namespace

std::vector<int64_t> UnknownProfile(const SeriesTask& task, DivisionProgress* progress, int32_t blockRows) {
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const int32_t lastRow = static_cast<int32_t>(std::max<int64_t>(int64_t{task.N} - task.FragLen, -1));
    if (S < 1 || lastRow < 0 || !task.Alphabet) {
        return std::vector<int64_t>(static_cast<std::size_t>(lastRow + 1), kNoValue);
    }
    const Chains chains = ChainsOf(task, S, lastRow);
    return Profile(task, chains, std::clamp(blockRows, 1, lastRow + 1), progress);
}

}  // namespace quorvane::certainty
