// The certainty of a recognized word, from the recognition's own states: the forward totals its
// fill leaves (every position with the count unknown, every layer with it known), a backward pass
// over the same states and moves, and their sums, which are the least objective of an answer
// through each (position, state). The profile, the letter margins and the margins read those
// sums; the cost by count is the known-count fill once over the layers of all the counts priced.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/certainty_common.h"
#include "algorithms/division_common.h"
#include "algorithms/internal/recognize_lattice.h"
#include "algorithms/internal/recognize_passes.h"
#include "algorithms/recognize.h"
#include "algorithms/sets.h"
#include "algorithms/sliding_min.h"

namespace quorvane {
namespace {

using recognize::At;
using recognize::LetterCosts;
using recognize::Shape;
using Keys = recognize::WideKeys;

int32_t LastRow(const SeriesTask& task) {
    return static_cast<int32_t>(division::LastRowOf(task.N, task.FragLen));
}

int64_t Length(PositionRange r) {
    return r.Empty() ? 0 : int64_t{r.To} - r.From + 1;
}

int32_t Fewest(const OpenWord& open) {
    return open.Kind == OpenWord::Form::Free ? 1 : std::max(open.Length, 1);
}

// The fills count steps of their own: the certainty counts its passes on the caller's hook and
// hands the fills one that carries a cancel across at each of their steps.
class CancelOnly {
public:
    explicit CancelOnly(const DivisionProgress* outer) : outer_(outer) {
        inner_.OnStep = [this](int64_t, int64_t) {
            if (outer_->CancelRequested()) {
                inner_.RequestCancel();
            }
        };
    }
    DivisionProgress* Get() { return outer_ != nullptr ? &inner_ : nullptr; }

private:
    const DivisionProgress* outer_;
    DivisionProgress inner_;
};

/** The work space of a backward pass: a window of successors and the least keys of each state. */
struct Successors {
    explicit Successors(const SeriesTask& task, const Shape& shape)
        : Windows(At(shape.States()), SlidingMin(std::max<int64_t>(int64_t{task.TMax} - task.TMin + 1, 1))),
          Least(At(shape.States()), kNoValue),
          Of(At(shape.States()), Keys::kNone),
          Best(At(shape.Groups)) {}
    std::vector<SlidingMin> Windows;
    std::vector<int64_t> Least;
    std::vector<Keys::Key> Of;
    std::vector<recognize::TwoBest<Keys>> Best;
};

// The least cost of what may follow a fragment at n of `rows` in state j, its own local cost left
// out: out[(n - rows.From) * J + j]. It ends there (0) when `ends` and n lies in the last window in
// a final state; otherwise it goes on to a successor m in n + TMin..n + TMax within `next` that
// `admits`, whose continuations are after[(m - next.From) * J + j'], with the moves of the fill:
// the same state, the next series' other letters (length form) or another letter at the switch
// price (free form). `after` may be `out` itself when `next` is `rows` (the count unknown): a
// successor lies at least TMin further on, so its value is done before it is read.
template <class Admits>
void Continuations(const SeriesTask& task, const Shape& shape, const LetterCosts& costs, PositionRange rows, bool ends,
                   PositionRange next, const int64_t* after, Admits&& admits, int64_t* out, Successors& work,
                   certainty::RowTicker& ticker) {
    const int32_t J = shape.States();
    const int32_t letters = shape.Letters;
    const int64_t lastRow = LastRow(task);
    for (SlidingMin& w : work.Windows) {
        w.Restart();
    }
    // Successors enter as n falls, so the window's positions are counted from the last row back.
    int64_t pending = rows.Empty() ? -1 : std::min<int64_t>(int64_t{rows.To} + task.TMax, next.To);
    for (int32_t n = rows.To; n >= rows.From; --n) {
        // The successor leaving the window goes before those entering, so it never holds more
        // than its width.
        const int64_t farthest = std::min<int64_t>(int64_t{n} + task.TMax, lastRow);
        for (SlidingMin& w : work.Windows) {
            w.DropBefore(static_cast<int32_t>(lastRow - farthest));
        }
        for (; pending >= std::max<int64_t>(int64_t{n} + task.TMin, next.From); --pending) {
            const int32_t m = static_cast<int32_t>(pending);
            if (!admits(m)) {
                continue;
            }
            const int64_t* b = after + At(m - next.From) * At(J);
            for (int32_t j = 0; j < J; ++j) {
                if (b[j] != kNoValue) {
                    work.Windows[At(j)].Push(static_cast<int32_t>(lastRow - m), costs.Row(j % letters)[m] + b[j]);
                }
            }
        }
        for (int32_t j = 0; j < J; ++j) {
            const SlidingMin& w = work.Windows[At(j)];
            work.Least[At(j)] = w.Empty() ? kNoValue : w.Value();
            work.Of[At(j)] = w.Empty() ? Keys::kNone : Keys::Key{w.Value(), 0};
        }
        for (int32_t g = 0; g < shape.Groups; ++g) {
            work.Best[At(g)].Take(work.Of.data() + At(g) * At(letters), letters);
        }
        const bool stops = ends && n >= task.BMid && n <= task.BMax;
        int64_t* o = out + At(n - rows.From) * At(J);
        for (int32_t j = 0; j < J; ++j) {
            const int32_t g = j / letters;
            int64_t v = stops && j >= recognize::FirstFinalState(shape) ? 0 : kNoValue;
            v = std::min(v, work.Least[At(j)]);
            const int32_t then = shape.Free ? 0 : g + 1;
            if (then < shape.Groups) {
                int32_t other = -1;
                const Keys::Key k = work.Best[At(then)].Other(j - g * letters, other);
                if (!recognize::IsNone<Keys>(k)) {
                    v = std::min(v, k.V + shape.Switch);
                }
            }
            o[j] = v;
        }
        ticker.Row();
    }
}

// What the sums forward + backward of every (position, state) give, gathered layer by layer.
class Through {
public:
    Through(const SeriesTask& task, const Shape& shape, const std::vector<int32_t>& letters,
            const Recognition& recognized)
        : shape_(shape),
          letters_(letters),
          recognized_(recognized),
          est_(task.Estimation),
          profile_(At(int64_t{LastRow(task)} + 1), kNoValue),
          byState_(At(shape.States()), kNoValue),
          atFragment_(At(std::max(task.Estimation.FragCount, 0)) * At(shape.Letters), kNoValue) {}

    /** A layer of positions `rows` with its forward totals and continuations, both [n - From][j]. */
    void Take(PositionRange rows, const int64_t* forward, const int64_t* after) {
        const int32_t J = shape_.States();
        // The estimated fragments are in increasing order: the first at or after rows.From.
        int32_t i = 1;
        while (i <= est_.FragCount && est_.Pos[At(i)] < rows.From) {
            ++i;
        }
        for (int32_t n = rows.From; n <= rows.To; ++n) {
            const bool estimated = shape_.Free && i <= est_.FragCount && est_.Pos[At(i)] == n;
            const std::size_t row = At(n - rows.From) * At(J);
            for (int32_t j = 0; j < J; ++j) {
                const int64_t t = certainty::Plus(forward[row + At(j)], after[row + At(j)]);
                if (t == kNoValue) {
                    continue;
                }
                int64_t& p = profile_[At(n)];
                p = std::min(p, t);
                byState_[At(j)] = std::min(byState_[At(j)], t);
                if (estimated) {
                    int64_t& f = atFragment_[At(i - 1) * At(shape_.Letters) + At(j)];
                    f = std::min(f, t);
                }
            }
            i += estimated ? 1 : 0;
        }
    }

    std::vector<int64_t> TakeProfile() { return std::move(profile_); }

    std::vector<int64_t> LetterMargins() const {
        const auto index = [this](int32_t letter) {
            return static_cast<int32_t>(std::lower_bound(letters_.begin(), letters_.end(), letter) - letters_.begin());
        };
        const auto margin = [this](int64_t least) { return least == kNoValue ? kNoValue : least - recognized_.Cost; };
        const int32_t A = shape_.Letters;
        std::vector<int64_t> margins;
        if (shape_.Free) {
            for (int32_t i = 0; i < est_.FragCount; ++i) {
                const int32_t mine = index(recognized_.FragmentLetters[At(i)]);
                int64_t least = kNoValue;
                for (int32_t a = 0; a < A; ++a) {
                    least = a == mine ? least : std::min(least, atFragment_[At(i) * At(A) + At(a)]);
                }
                margins.push_back(margin(least));
            }
            return margins;
        }
        for (int32_t s = 0; s < shape_.Groups; ++s) {
            const int32_t mine = index(recognized_.Word[At(s)]);
            int64_t least = kNoValue;
            for (int32_t a = 0; a < A; ++a) {
                least = a == mine ? least : std::min(least, byState_[At(s) * At(A) + At(a)]);
            }
            margins.push_back(margin(least));
        }
        return margins;
    }

private:
    const Shape& shape_;
    const std::vector<int32_t>& letters_;
    const Recognition& recognized_;
    const SeriesSignal& est_;
    std::vector<int64_t> profile_;
    std::vector<int64_t> byState_;     // [state]: the least through it anywhere
    std::vector<int64_t> atFragment_;  // [estimated fragment][letter], free form
};

void UnknownPasses(const SeriesTask& task, const Shape& shape, LetterCosts& costs, Through& through,
                   DivisionProgress* fills, DivisionProgress* progress) {
    const int32_t lastRow = LastRow(task);
    const std::vector<int64_t> forward = recognize::UnknownTotals(task, shape, costs, fills);
    division::StepDone(progress);
    costs.Reserve(lastRow + 1);
    costs.Compute(0, lastRow, progress);
    const PositionRange rows{0, lastRow};
    std::vector<int64_t> after(forward.size(), kNoValue);
    Successors work(task, shape);
    certainty::RowTicker ticker(progress);
    Continuations(
        task, shape, costs, rows, true, rows, after.data(), [&task](int32_t m) { return IsAdmissible(task, m); },
        after.data(), work, ticker);
    through.Take(rows, forward.data(), after.data());
    division::StepDone(progress);
}

/** The layers between two kept ones, about the square root of K, so both take as little room. */
int32_t Stride(int64_t K) {
    const int64_t root = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<long double>(std::max<int64_t>(K, 1)))));
    return static_cast<int32_t>(std::max<int64_t>(root, 1));
}

// The count known: the forward totals of every Stride-th layer kept from one fill; then, from the
// last layer down, the layers above each kept one filled again from it and the backward pass run
// over them, so about 2 sqrt(K) layers are held at once instead of K.
void KnownPasses(const SeriesTask& task, const Shape& shape, LetterCosts& costs, Through& through,
                 DivisionProgress* fills, DivisionProgress* progress) {
    const int32_t J = shape.States();
    const std::vector<PositionRange> ranges = recognize::OmegaLayers(task);
    const int32_t K = static_cast<int32_t>(ranges.size()) - 1;
    const int32_t stride = Stride(K);
    std::vector<std::vector<int64_t>> kept(At(K) + 1);
    recognize::LayerPlan plan;
    plan.Ranges = ranges;
    plan.Sink = [&](int32_t k, PositionRange, const std::vector<int64_t>& totals) {
        if (k % stride == 0 && k < K) {
            kept[At(k)] = totals;
        }
    };
    recognize::KnownTotals(task, shape, costs, plan, fills);
    division::StepDone(progress);
    int64_t widest = 0;
    for (const PositionRange r : ranges) {
        widest = std::max(widest, Length(r));
    }
    std::vector<int64_t> after(At(widest) * At(J), kNoValue);
    std::vector<int64_t> now(after.size(), kNoValue);
    Successors work(task, shape);
    certainty::RowTicker ticker(progress);
    const auto every = [](int32_t) { return true; };
    for (int32_t top = K; top >= 1;) {
        const int32_t bottom = (top - 1) / stride * stride + 1;
        std::vector<std::vector<int64_t>> forward(At(top - bottom) + 1);
        recognize::LayerPlan again;
        again.Ranges.assign(ranges.begin(), ranges.begin() + top + 1);
        again.First = bottom;
        again.Before = bottom > 1 ? std::move(kept[At(bottom - 1)]) : std::vector<int64_t>{};
        again.CostsReady = true;
        again.Sink = [&](int32_t k, PositionRange, const std::vector<int64_t>& totals) {
            forward[At(k - bottom)] = totals;
        };
        recognize::KnownTotals(task, shape, costs, again, fills);
        again.Before = {};
        for (int32_t k = top; k >= bottom; --k) {
            const PositionRange rows = ranges[At(k)];
            const PositionRange next = k < K ? ranges[At(k + 1)] : PositionRange{0, -1};
            Continuations(task, shape, costs, rows, k == K, next, after.data(), every, now.data(), work, ticker);
            through.Take(rows, forward[At(k - bottom)].data(), now.data());
            forward[At(k - bottom)] = {};
            std::swap(after, now);
        }
        top = bottom - 1;
    }
    division::StepDone(progress);
}

// The least objective of exactly c fragments for every c of `range`: the known-count fill once
// over the layers of those counts, each layer from `range.From` on read in the last window.
std::vector<CountCost> CountCosts(const SeriesTask& task, const Shape& shape, LetterCosts& costs, PositionRange range,
                                  DivisionProgress* fills) {
    std::vector<CountCost> out;
    if (range.Empty() || range.From < 1) {
        return out;
    }
    recognize::LayerPlan plan;
    plan.Ranges.assign(At(range.To) + 1, PositionRange{0, -1});
    for (int32_t c = 1; c <= range.To; ++c) {
        plan.Ranges[At(c)] = certainty::CountBand(task, c, range.From, range.To);
    }
    const int32_t J = shape.States();
    plan.Sink = [&](int32_t c, PositionRange rows, const std::vector<int64_t>& totals) {
        if (c < range.From) {
            return;
        }
        int64_t best = kNoValue;
        for (int32_t n = std::max(rows.From, task.BMid); n <= std::min(rows.To, task.BMax); ++n) {
            for (int32_t j = recognize::FirstFinalState(shape); j < J; ++j) {
                best = std::min(best, totals[At(n - rows.From) * At(J) + At(j)]);
            }
        }
        if (best != kNoValue) {
            out.push_back({c, best});
        }
    };
    recognize::KnownTotals(task, shape, costs, plan, fills);
    return out;
}

}  // namespace

Certainty RecognizeCertainty(const SeriesTask& task, bool knownCount, const OpenWord& open,
                             const std::vector<int32_t>& letters, const Recognition& recognized,
                             std::optional<int32_t> counts, DivisionProgress* progress) {
    Certainty out;
    const Shape shape = recognize::ShapeOf(task, open, letters);
    const int32_t lastRow = LastRow(task);
    if (recognized.Cost == kNoValue || lastRow < 0 || shape.States() < 1 || !task.Alphabet || task.TMin < 1) {
        return out;
    }
    if (!RecognizeTotalsFit(task, open, letters)) {
        throw std::overflow_error("the totals of this recognition do not fit in 64 bits");
    }
    division::BeginSteps(progress, counts ? 3 : 2);
    CancelOnly fills(progress);
    LetterCosts costs(task, letters);
    Through through(task, shape, letters, recognized);
    if (knownCount) {
        KnownPasses(task, shape, costs, through, fills.Get(), progress);
    } else {
        UnknownPasses(task, shape, costs, through, fills.Get(), progress);
    }
    out.Profile = through.TakeProfile();
    out.LetterMargins = through.LetterMargins();
    const SeriesSignal& est = task.Estimation;
    out.Margins = certainty::Margins(out.Profile, est.Pos, est.FragCount, task.FragLen, recognized.Cost);
    if (counts) {
        const PositionRange range = CertaintyCountRange(Fewest(open), task.KMax, est.FragCount, *counts);
        out.CostByCount = CountCosts(task, shape, costs, range, fills.Get());
        division::StepDone(progress);
    }
    return out;
}

long double RecognizeCertaintyBytes(const DivisionGeometry& g, const OpenWord& open, int64_t letterCount,
                                    bool knownCount) {
    const long double rows = static_cast<long double>(std::max<int64_t>(g.BMax() + 1, 0));
    if (rows == 0 || g.TMin < 1) {
        return 0;
    }
    const long double letters = static_cast<long double>(letterCount);
    const long double states = letters * Fewest(open);
    const long double width = static_cast<long double>(std::max<int64_t>(g.TMax - g.TMin + 1, 1));
    const long double kMax = static_cast<long double>(std::max<int64_t>(g.KMax, 1));
    constexpr long double kWord = sizeof(int64_t);
    // Local costs of every row, the profile, the gathered sums, the backward pass's windows.
    const long double alphabet = letters * static_cast<long double>(g.FragLen) * 2;
    const long double allCosts = recognize::LetterCostsBytes(letters, g.FragLen, alphabet, rows);
    const long double gathered = rows * kWord + states * kWord + kMax * letters * kWord + 3 * kMax * kWord;
    const long double windows = states * (SlidingMin::BytesFor(static_cast<int64_t>(width)) + 3 * 16 + 64);
    // A known-count fill over layers of its own: every row's local costs, two layers of keys with
    // their heads and tails, a layer's totals and its copy, as wide as every row at most.
    const long double layeredFill = allCosts + 6 * rows * states * 16 + 2 * rows * states * kWord + 4096;
    long double passes = 0;
    if (knownCount) {
        // The kept layers and those filled again above one, each at most every row, and never more
        // than all the layers of Omega.
        const long double stride = std::ceil(std::sqrt(kMax));
        const long double layers = std::ceil(kMax / stride) + stride + 1;
        const long double forward = std::min(KnownTraceCells(g, 1), layers * rows) * states * kWord +
                                    rows * states * kWord + (kMax + 1) * 2 * 64;
        passes = std::max(layeredFill, allCosts + 2 * rows * states * kWord + windows) + forward;
    } else {
        const long double forward = rows * states * kWord;
        passes =
            forward + std::max(RecognizeBytes(g, open, letterCount, false), allCosts + rows * states * kWord + windows);
    }
    // The cost by count comes once the passes' tables are gone.
    const long double counted = layeredFill + kMax * 2 * kWord;
    return std::max(passes, counted) + gathered + 8192;
}

long double RecognizeCountCells(const DivisionGeometry& g, const OpenWord& open, int64_t letterCount, int32_t estimated,
                                int32_t counts) {
    const long double groups = open.Kind == OpenWord::Form::Free ? 1 : std::max(open.Length, 1);
    const int32_t kMax = static_cast<int32_t>(std::clamp<int64_t>(g.KMax, 0, INT32_MAX));
    const PositionRange range = CertaintyCountRange(Fewest(open), kMax, estimated, counts);
    return CostByCountCells(g, 1, range) * groups * static_cast<long double>(letterCount);
}

}  // namespace quorvane
