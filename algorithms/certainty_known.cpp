// The known-count profile: the division's layered fill over (fragment k, position, series), kept
// whole, then a backward pass over the layers from the last, two at a time.

#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/certainty_common.h"
#include "algorithms/local_costs.h"
#include "algorithms/sets.h"

namespace quorvane::certainty {
namespace {

struct Layer {
    PositionRange Rows{0, -1};  // Omega(k) cut to the rows with a cost
    std::size_t Base = 0;       // its cells [n - From][s - 1] start here
    int64_t Length() const { return Rows.Empty() ? 0 : int64_t{Rows.To} - Rows.From + 1; }
};

struct Layers {
    int32_t K = 0;
    int32_t S = 0;
    std::vector<Layer> Of;  // 1..K
    std::size_t Cells = 0;
    int64_t Widest = 0;
};

Layers LayersOf(const SeriesTask& task, int32_t K, int32_t S, int32_t lastRow) {
    Layers l;
    l.K = K;
    l.S = S;
    l.Of.resize(static_cast<std::size_t>(K) + 1);
    for (int32_t k = 1; k <= K; ++k) {
        int32_t left = 0;
        int32_t right = -1;
        Layer& layer = l.Of[static_cast<std::size_t>(k)];
        if (Omega(task, k, left, right) == 1) {
            layer.Rows = ClampRange(left, right, 0, lastRow);
        }
        layer.Base = l.Cells;
        l.Cells += CheckedCells({layer.Length(), S}, sizeof(int64_t));
        l.Widest = std::max(l.Widest, layer.Length());
    }
    return l;
}

std::size_t At(const Layer& layer, int32_t n, int32_t S, int32_t s) {
    return layer.Base + Cell(int64_t{n} - layer.Rows.From, S, s - 1);
}

// F over every layer: the least cost of fragments 1..k with fragment k at n in series s.
std::vector<int64_t> Forward(const SeriesTask& task, const Layers& l, const Table2D<int64_t>& g,
                             DivisionProgress* progress) {
    const int32_t S = l.S;
    std::vector<int64_t> F(l.Cells, kNoValue);
    const Layer& first = l.Of[1];
    for (int32_t n = first.Rows.From; n <= first.Rows.To; ++n) {
        F[At(first, n, S, 1)] = g(n, 1);
    }
    std::vector<LastValuesMin> window(static_cast<std::size_t>(S) + 1,
                                      LastValuesMin(WindowWidth(task.TMin, task.TMax)));
    RowTicker ticker(progress);
    for (int32_t k = 2; k <= l.K; ++k) {
        const Layer& prev = l.Of[static_cast<std::size_t>(k - 1)];
        const Layer& layer = l.Of[static_cast<std::size_t>(k)];
        const int32_t top = std::min(k, S);
        const int32_t below = std::min(k - 1, S);
        // Gamma(n, k) is max(AMin + (k - 2) TMin, n - TMax)..min(AMid + (k - 2) TMax, n - TMin):
        // the last TMax - TMin + 1 values of a stream that receives, at each n, F at n - TMin, none
        // outside the first bounds or the previous layer.
        const int64_t lo = std::max<int64_t>(int64_t{task.AMin} + int64_t{k - 2} * task.TMin, prev.Rows.From);
        const int64_t hi = std::min<int64_t>(int64_t{task.AMid} + int64_t{k - 2} * task.TMax, prev.Rows.To);
        const auto predecessor = [&](int64_t m, int32_t t) {
            return m < lo || m > hi ? kNoValue : F[At(prev, static_cast<int32_t>(m), S, t)];
        };
        for (int32_t t = 1; t <= below; ++t) {
            LastValuesMin& w = window[static_cast<std::size_t>(t)];
            w.Restart();
            for (int64_t m = int64_t{layer.Rows.From} - task.TMax; m < int64_t{layer.Rows.From} - task.TMin; ++m) {
                w.Push(predecessor(m, t));
            }
        }
        for (int32_t n = layer.Rows.From; n <= layer.Rows.To; ++n) {
            for (int32_t t = 1; t <= below; ++t) {
                window[static_cast<std::size_t>(t)].Push(predecessor(int64_t{n} - task.TMin, t));
            }
            for (int32_t s = 1; s <= top; ++s) {
                const int64_t open = s > 1 ? window[static_cast<std::size_t>(s - 1)].Least() : kNoValue;
                const int64_t stay = s < k ? window[static_cast<std::size_t>(s)].Least() : kNoValue;
                F[At(layer, n, S, s)] = Plus(g(n, s), std::min(open, stay));
            }
            ticker.Row();
        }
    }
    return F;
}

// B of one layer from g + B of the next: the least cost of fragments k+1..K after fragment k at n
// in series s. The next layer's fragment either continues series s or opens series s + 1.
void BackwardLayer(const SeriesTask& task, const Layers& l, int32_t k, const std::vector<int64_t>& nextAfter,
                   std::vector<int64_t>& rest, std::vector<LastValuesMin>& window, RowTicker& ticker) {
    const int32_t S = l.S;
    const Layer& layer = l.Of[static_cast<std::size_t>(k)];
    const Layer& next = l.Of[static_cast<std::size_t>(k + 1)];
    // Fragment k + 1 at m takes n as its predecessor when n lies in Gamma(m, k + 1):
    // AMin + (k - 1) TMin <= n <= AMid + (k - 1) TMax, and m - TMax <= n <= m - TMin.
    const int64_t gammaLo = int64_t{task.AMin} + int64_t{k - 1} * task.TMin;
    const int64_t gammaHi = int64_t{task.AMid} + int64_t{k - 1} * task.TMax;
    // The successors n + TMin..n + TMax are the last TMax - TMin + 1 values of a stream that
    // receives, as n falls, g + B at n + TMin (none outside the next layer).
    const auto successor = [&](int64_t m, int32_t t) {
        return m < next.Rows.From || m > next.Rows.To ? kNoValue : nextAfter[Cell(m - next.Rows.From, S, t - 1)];
    };
    for (int32_t t = 1; t <= S; ++t) {
        LastValuesMin& w = window[static_cast<std::size_t>(t)];
        w.Restart();
        for (int64_t m = int64_t{layer.Rows.To} + task.TMax; m > int64_t{layer.Rows.To} + task.TMin; --m) {
            w.Push(successor(m, t));
        }
    }
    for (int32_t n = layer.Rows.To; n >= layer.Rows.From; --n) {
        for (int32_t t = 1; t <= S; ++t) {
            window[static_cast<std::size_t>(t)].Push(successor(int64_t{n} + task.TMin, t));
        }
        const bool linked = n >= gammaLo && n <= gammaHi;
        for (int32_t s = 1; s <= S; ++s) {
            int64_t best = kNoValue;
            if (linked) {
                best = window[static_cast<std::size_t>(s)].Least();
                if (s < S) {
                    best = std::min(best, window[static_cast<std::size_t>(s + 1)].Least());
                }
            }
            rest[Cell(int64_t{n} - layer.Rows.From, S, s - 1)] = best;
        }
        ticker.Row();
    }
}

std::vector<int64_t> Backward(const SeriesTask& task, const Layers& l, const Table2D<int64_t>& g,
                              const std::vector<int64_t>& F, DivisionProgress* progress) {
    const int32_t S = l.S;
    std::vector<int64_t> profile(static_cast<std::size_t>(g.Rows()), kNoValue);
    const std::size_t widest = CheckedCells({l.Widest, S}, sizeof(int64_t));
    std::vector<int64_t> rest(widest, kNoValue);
    std::vector<int64_t> after(widest, kNoValue);
    std::vector<int64_t> nextAfter(widest, kNoValue);
    std::vector<LastValuesMin> window(static_cast<std::size_t>(S) + 1,
                                      LastValuesMin(WindowWidth(task.TMin, task.TMax)));
    RowTicker ticker(progress);
    for (int32_t k = l.K; k >= 1; --k) {
        const Layer& layer = l.Of[static_cast<std::size_t>(k)];
        if (k == l.K) {
            for (int64_t i = 0; i < layer.Length(); ++i) {
                for (int32_t s = 1; s <= S; ++s) {
                    rest[Cell(i, S, s - 1)] = s == S ? 0 : kNoValue;
                }
            }
        } else {
            BackwardLayer(task, l, k, nextAfter, rest, window, ticker);
        }
        for (int32_t n = layer.Rows.From; n <= layer.Rows.To; ++n) {
            int64_t& best = profile[static_cast<std::size_t>(n)];
            for (int32_t s = 1; s <= S; ++s) {
                const int64_t r = rest[Cell(int64_t{n} - layer.Rows.From, S, s - 1)];
                best = std::min(best, Plus(F[At(layer, n, S, s)], r));
                after[Cell(int64_t{n} - layer.Rows.From, S, s - 1)] = Plus(g(n, s), r);
            }
        }
        std::swap(after, nextAfter);
    }
    return profile;
}

}  // namespace

std::vector<int64_t> KnownProfile(const SeriesTask& task, DivisionProgress* progress) {
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const int32_t K = task.FragNum;
    const Table2D<int64_t> g = LocalCosts(task);
    const int32_t lastRow = g.Rows() - 1;
    if (S < 1 || K < S || lastRow < 0) {
        return std::vector<int64_t>(static_cast<std::size_t>(std::max(lastRow + 1, 0)), kNoValue);
    }
    const Layers layers = LayersOf(task, K, S, lastRow);
    const std::vector<int64_t> F = Forward(task, layers, g, progress);
    division::StepDone(progress);
    std::vector<int64_t> profile = Backward(task, layers, g, F, progress);
    division::StepDone(progress);
    return profile;
}

long double KnownProfileBytes(const SeriesTask& task, int32_t S) {
    long double cells = 0;
    long double widest = 0;
    for (int32_t k = 1; k <= task.FragNum; ++k) {
        int32_t left = 0;
        int32_t right = -1;
        if (Omega(task, k, left, right) == 1) {
            const long double length = static_cast<long double>(right) - left + 1;
            cells += length;
            widest = std::max(widest, length);
        }
    }
    return (cells + 3 * widest) * S * sizeof(int64_t) +
           (S + 1) * 2.0L * WindowWidth(task.TMin, task.TMax) * sizeof(int64_t) + (task.FragNum + 1.0L) * sizeof(Layer);
}

}  // namespace quorvane::certainty

namespace quorvane::certainty {

long double KnownProfileBytesBound(const DivisionGeometry& g, int64_t S) {
    // One series a layer makes KnownTraceCells the positions of every Omega(k), counted for any K.
    const long double cells = KnownTraceCells(g, 1);
    const long double widest = std::max<long double>(static_cast<long double>(g.N) - g.FragLen + 1, 0);
    const long double series = static_cast<long double>(std::max<int64_t>(S, 0));
    return (cells + 3 * widest) * series * sizeof(int64_t) +
           (series + 1) * 2.0L * WindowWidth(g.TMin, g.TMax) * sizeof(int64_t) +
           (static_cast<long double>(std::max<int64_t>(g.KMax, 0)) + 1) * sizeof(Layer);
}

}  // namespace quorvane::certainty
