#include "algorithms/local_costs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "algorithms/kernels/cost_kernels.h"
#include "core/kernel_set.h"

namespace quorvane {
namespace {

using cost_kernels::kPieceMax;
using cost_kernels::kTile;

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();

// Letter samples of pattern letter s, padded with zeros to `length`, into w[0..length-1].
void LetterInto(const SeriesTask& task, int32_t s, int32_t length, int64_t* w) {
    std::fill_n(w, length, 0);
    const int32_t letter = task.Pattern->Items[static_cast<std::size_t>(s)];
    if (letter < 1 || letter > task.Alphabet->LetterCount) {
        return;
    }
    const Signal& shape = *task.Alphabet->Shapes[static_cast<std::size_t>(letter)];
    for (int32_t j = 0; j < length && j < shape.Length; ++j) {
        w[j] = shape.Samples[static_cast<std::size_t>(j)];
    }
}

std::vector<int64_t> LetterOf(const SeriesTask& task, int32_t s, int32_t length) {
    std::vector<int64_t> w(static_cast<std::size_t>(length));
    LetterInto(task, s, length, w.data());
    return w;
}

// |v| without overflow, also for the least 64-bit value.
uint64_t Magnitude(int64_t v) {
    return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

const cost_kernels::Leaves* LeavesOf(KernelSet set) {
    switch (set) {
        case KernelSet::Avx2:
            return cost_kernels::Avx2Leaves();
        case KernelSet::Avx512:
            return cost_kernels::Avx512Leaves();
        default:
            return nullptr;
    }
}

// Where the samples from index `at` on begin, and how many there are (none, or less than none,
// past the end): a pointer that never runs past the end, for the leaves' `available`.
struct SamplesAt {
    const int32_t* Data;
    int64_t Available;
};
SamplesAt From(std::span<const int32_t> y, int64_t at) {
    const int64_t size = static_cast<int64_t>(y.size());
    return {y.data() + std::clamp<int64_t>(at, 0, size), size - at};
}

// The portable path: letter sample by letter sample over all positions from `from`, in 64 bits,
// each as far as there are samples (past them a sample counts as 0). The inner loop runs along
// the samples, so the compiler can vectorise it where the target allows.
void PortableColumn(std::span<const int64_t> w, std::span<const int32_t> y, int32_t from, std::size_t count,
                    int64_t* out, const DivisionProgress* progress) {
    for (std::size_t j = 0; j < w.size(); ++j) {
        division::CheckCancel(progress);
        const int64_t twice = 2 * w[j];
        const SamplesAt samples = From(y, int64_t{from} + static_cast<int64_t>(j));
        const std::size_t reach = static_cast<std::size_t>(std::clamp<int64_t>(samples.Available, 0, count));
        const int32_t* at = samples.Data;
        for (std::size_t i = 0; i < reach; ++i) {
            out[i] -= twice * at[i];
        }
    }
}

/**
 * The end of the letter piece that starts at `from`: as many samples (whole pairs for Pairs16, at
 * most kPieceMax) as keep sum |w| * maxSample within INT32_MAX. The first step always fits, because
 * the lanes were chosen so that one product (or one pair of 16-bit products) does.
 */
int32_t PieceEnd(std::span<const int64_t> w, int32_t from, CostLanes lanes, uint64_t maxSample) {
    const int32_t length = static_cast<int32_t>(w.size());
    const int32_t step = lanes == CostLanes::Pairs16 ? 2 : 1;
    const uint64_t limit = maxSample == 0 ? std::numeric_limits<uint64_t>::max() : kInt32Max / maxSample;
    uint64_t sum = 0;
    int32_t end = from;
    while (end < length && end - from + step <= kPieceMax) {
        uint64_t weight = Magnitude(w[static_cast<std::size_t>(end)]);
        if (step == 2 && end + 1 < length) {
            weight += Magnitude(w[static_cast<std::size_t>(end + 1)]);
        }
        if (end > from && weight > limit - sum) {
            break;
        }
        sum += weight;
        end += step;
    }
    return std::min(end, length);
}

// A column on a SIMD path, piece by piece of the letter and tile by tile of the positions; false
// when the values do not fit its lanes, and nothing written.
bool SimdColumn(const cost_kernels::Leaves& leaves, std::span<const int64_t> w, std::span<const int32_t> y,
                int32_t from, int32_t count, int64_t* out, const DivisionProgress* progress, int64_t largestSample) {
    const int32_t length = static_cast<int32_t>(w.size());
    uint64_t maxSample = 0;
    if (largestSample >= 0) {
        maxSample = static_cast<uint64_t>(largestSample);
    } else if (const SamplesAt read = From(y, from); read.Available > 0) {
        const int64_t reads = std::min<int64_t>(int64_t{count} + length - 1, read.Available);
        const cost_kernels::SampleRange range = leaves.Samples(read.Data, reads);
        maxSample = std::max(Magnitude(range.Lo), Magnitude(range.Hi));
    }
    uint64_t maxLetter = 0;
    for (int64_t v : w) {
        maxLetter = std::max(maxLetter, Magnitude(v));
    }
    const auto toSigned = [](uint64_t v) { return static_cast<int64_t>(std::min<uint64_t>(v, INT64_MAX)); };
    const CostLanes lanes = CostLanesFor(toSigned(maxLetter), toSigned(maxSample));
    if (lanes == CostLanes::Wide64) {
        return false;
    }
    const cost_kernels::Tile tile = lanes == CostLanes::Pairs16 ? leaves.Pairs : leaves.Lanes;
    int32_t piece[kPieceMax];
    for (int32_t j0 = 0; j0 < length;) {
        const int32_t j1 = PieceEnd(w, j0, lanes, maxSample);
        for (int32_t j = j0; j < j1; ++j) {
            piece[j - j0] = static_cast<int32_t>(w[static_cast<std::size_t>(j)]);
        }
        for (int32_t i0 = 0; i0 < count; i0 += kTile) {
            division::CheckCancel(progress);
            const SamplesAt read = From(y, int64_t{from} + i0 + j0);
            tile(read.Data, read.Available, piece, j1 - j0, std::min(kTile, count - i0), out + i0);
        }
        j0 = j1;
    }
    return true;
}

}  // namespace

bool CostSetAvailable(KernelSet set) {
    switch (set) {
        case KernelSet::Avx2:
            return KernelSetAvailable(set) && cost_kernels::Avx2Leaves() != nullptr;
        case KernelSet::Avx512:
            return KernelSetAvailable(set) && cost_kernels::Avx512Leaves() != nullptr;
        default:
            return true;
    }
}

KernelSet CostSetOf(std::optional<KernelSet> set) {
    return set.value_or(ActiveKernelSet());
}

CostLanes CostLanesFor(int64_t maxLetter, int64_t maxSample) {
    if (maxLetter <= kInt16Max && maxSample <= kInt16Max) {
        return CostLanes::Pairs16;
    }
    if (maxLetter <= kInt32Max && maxSample <= kInt32Max && maxLetter * maxSample <= kInt32Max) {
        return CostLanes::Lanes32;
    }
    return CostLanes::Wide64;
}

std::span<const int32_t> CostSamples(const SeriesTask& task) {
    const std::vector<int32_t>& samples = task.Observable.Samples;
    return {samples.data(), std::min(samples.size(), static_cast<std::size_t>(std::max(task.N, 0)))};
}

void LocalCostColumn(const SeriesTask& task, std::span<const int32_t> y, int32_t s, int32_t from, int32_t to,
                     int64_t* out, const DivisionProgress* progress, std::optional<KernelSet> set,
                     int64_t largestSample) {
    const int32_t length = std::max(task.FragLen, 0);
    // A short letter is copied to the stack: a division asks for thousands of columns.
    std::array<int64_t, kLetterOnStack> shortLetter;
    std::vector<int64_t> longLetter;
    std::span<const int64_t> w;
    if (length <= kLetterOnStack) {
        LetterInto(task, s, length, shortLetter.data());
        w = std::span<const int64_t>(shortLetter.data(), static_cast<std::size_t>(length));
    } else {
        longLetter = LetterOf(task, s, length);
        w = longLetter;
    }
    int64_t energy = 0;
    for (int64_t v : w) {
        energy += v * v;
    }
    const int32_t count = to >= from ? to - from + 1 : 0;
    std::fill_n(out, count, energy);
    if (count == 0 || length == 0) {
        division::CheckCancel(progress);
        return;
    }
    const cost_kernels::Leaves* leaves = LeavesOf(CostSetOf(set));
    if (leaves != nullptr && SimdColumn(*leaves, w, y, from, count, out, progress, largestSample)) {
        return;
    }
    PortableColumn(w, y, from, static_cast<std::size_t>(count), out, progress);
}

void LocalCostColumns(const SeriesTask& task, std::span<const int32_t> y, const PositionRange* ranges, int32_t from,
                      int32_t to, int64_t* out, std::size_t stride, int64_t largestSample,
                      const DivisionProgress* progress, std::optional<KernelSet> set) {
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const int32_t length = std::max(task.FragLen, 0);
    const cost_kernels::Leaves* leaves = LeavesOf(CostSetOf(set));
    const bool pairs16 = leaves != nullptr && leaves->PairsMany != nullptr && length > 0 && length <= kPieceMax &&
                         largestSample >= 0 && largestSample <= kInt16Max;
    const auto rangeOf = [&](int32_t s) { return ClampRange(ranges[s - 1].From, ranges[s - 1].To, from, to); };
    const auto outOf = [&](int32_t s, int32_t n) {
        return out + static_cast<std::size_t>(s - 1) * stride + static_cast<std::size_t>(n - from);
    };
    // A batch of letters shares each tile's narrowed samples; a letter whose pairs or sums would
    // not fit goes column by column.
    constexpr int32_t kBatch = 32;
    constexpr int32_t kPairsMax = kPieceMax / 2;
    alignas(64) uint32_t letterPairs[kBatch][kPairsMax];
    const uint32_t* letters[kBatch];
    int32_t series[kBatch];
    int32_t offsets[kBatch];
    int32_t counts[kBatch];
    int64_t* tileOuts[kBatch];
    const int32_t pairs = (length + 1) / 2;
    std::array<int64_t, kPieceMax> w{};
    for (int32_t first = 1; first <= S; first += kBatch) {
        int32_t batch = 0;
        int32_t lo = to + 1;  // the batch's positions
        int32_t hi = from - 1;
        for (int32_t s = first; s <= std::min(S, first + kBatch - 1); ++s) {
            const PositionRange r = rangeOf(s);
            if (r.Empty()) {
                continue;
            }
            if (!pairs16) {
                LocalCostColumn(task, y, s, r.From, r.To, outOf(s, r.From), progress, set, largestSample);
                continue;
            }
            LetterInto(task, s, length, w.data());
            int64_t energy = 0;
            uint64_t weight = 0;
            uint64_t largestLetter = 0;
            for (int32_t j = 0; j < length; ++j) {
                const int64_t v = w[static_cast<std::size_t>(j)];
                energy += v * v;
                weight += Magnitude(v);
                largestLetter = std::max(largestLetter, Magnitude(v));
            }
            const uint64_t limit = largestSample == 0 ? std::numeric_limits<uint64_t>::max()
                                                      : static_cast<uint64_t>(kInt32Max / largestSample);
            if (largestLetter > static_cast<uint64_t>(kInt16Max) || weight > limit) {
                LocalCostColumn(task, y, s, r.From, r.To, outOf(s, r.From), progress, set, largestSample);
                continue;
            }
            std::fill_n(outOf(s, r.From), r.To - r.From + 1, energy);
            cost_kernels::LetterPairs(w.data(), length, letterPairs[batch]);
            letters[batch] = letterPairs[batch];
            series[batch] = s;
            lo = std::min(lo, r.From);
            hi = std::max(hi, r.To);
            ++batch;
        }
        for (int32_t t0 = lo; batch > 0 && t0 <= hi; t0 += kTile) {
            division::CheckCancel(progress);
            const int32_t t1 = std::min(hi, t0 + kTile - 1);
            for (int32_t l = 0; l < batch; ++l) {
                const PositionRange r = rangeOf(series[l]);
                const int32_t a = std::max(r.From, t0);
                const int32_t b = std::min(r.To, t1);
                offsets[l] = a - t0;
                counts[l] = b - a + 1;
                tileOuts[l] = outOf(series[l], t0);
            }
            const SamplesAt read = From(y, t0);
            leaves->PairsMany(read.Data, read.Available, letters, pairs, batch, offsets, counts, t1 - t0 + 1, tileOuts);
        }
    }
}

Table2D<int64_t> LocalCosts(const SeriesTask& task, std::optional<KernelSet> set) {
    const int32_t length = std::max(task.FragLen, 0);
    const int32_t rows = std::max(task.N - length + 1, 0);
    const int32_t series = task.Pattern ? std::max(task.Pattern->Count, 0) : 0;
    Table2D<int64_t> g(rows, series + 1, 0);
    const std::span<const int32_t> y = CostSamples(task);
    std::vector<int64_t> column(static_cast<std::size_t>(rows));
    for (int32_t s = 1; s <= series; ++s) {
        LocalCostColumn(task, y, s, 0, rows - 1, column.data(), nullptr, set);
        for (int32_t n = 0; n < rows; ++n) {
            g(n, s) = column[static_cast<std::size_t>(n)];
        }
    }
    return g;
}

long double LargestLocalCost(const SeriesTask& task, long double largestSample) {
    if (!task.Pattern || !task.Alphabet) {
        return 0;
    }
    const int32_t length = std::max(task.FragLen, 0);
    long double worstLetter = 0;
    for (int32_t s = 1; s <= task.Pattern->Count; ++s) {
        // The letter's samples up to FragLen; past its end, or for no letter, they count as 0.
        const int32_t letter = task.Pattern->Items[static_cast<std::size_t>(s)];
        if (letter < 1 || letter > task.Alphabet->LetterCount) {
            continue;
        }
        const Signal& shape = *task.Alphabet->Shapes[static_cast<std::size_t>(letter)];
        const int32_t used = std::min(length, shape.Length);
        // Sum w^2 and sum |w| exactly in integers: a letter's samples are 32-bit.
        __int128 squares = 0;
        __int128 magnitudes = 0;
        for (int32_t j = 0; j < used; ++j) {
            const int64_t w = shape.Samples[static_cast<std::size_t>(j)];
            squares += w * w;
            magnitudes += w < 0 ? -w : w;
        }
        const long double bound =
            static_cast<long double>(squares) + 2 * static_cast<long double>(magnitudes) * largestSample;
        worstLetter = std::max(worstLetter, bound);
    }
    return worstLetter;
}

bool CostsFit(const SeriesTask& task, int32_t maxFragments) {
    if (!task.Pattern || !task.Alphabet) {
        return true;
    }
    const int64_t maxY = LargestSample(task.Observable.Samples);
    // Half of the 64-bit range leaves room for the one extra local cost a comparison adds.
    const long double limit = 4.0e18L;
    return LargestLocalCost(task, static_cast<long double>(maxY)) * std::max(maxFragments, 1) < limit;
}

}  // namespace quorvane
