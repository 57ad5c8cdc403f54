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

// The letter of pattern letter s, or 0 when the pattern names none of the alphabet's.
int32_t LetterOfSeries(const SeriesTask& task, int32_t s) {
    const int32_t letter = task.Pattern->Items[static_cast<std::size_t>(s)];
    return letter >= 1 && letter <= task.Alphabet->LetterCount ? letter : 0;
}

// How many waveforms a fragment of series s may show: 1 for a series without a letter.
int32_t VariantsOfSeries(const SeriesTask& task, int32_t s) {
    const int32_t letter = LetterOfSeries(task, s);
    return letter == 0 ? 1 : VariantCount(*task.Alphabet, letter);
}

// Variant v of pattern letter s (its shape when the alphabet has no variants), padded with zeros
// to `length`, into w[0..length-1].
void VariantInto(const SeriesTask& task, int32_t s, int32_t v, int32_t length, int64_t* w) {
    std::fill_n(w, length, 0);
    const int32_t letter = LetterOfSeries(task, s);
    if (letter == 0) {
        return;
    }
    const std::vector<int32_t>& samples = VariantSamples(*task.Alphabet, letter, v);
    const int32_t used = static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(length), samples.size()));
    for (int32_t j = 0; j < used; ++j) {
        w[j] = samples[static_cast<std::size_t>(j)];
    }
}

// True when some series' cost is more than its one letter's fit: variants or a price per fragment.
bool PricedBeyondLetters(const SeriesTask& task) {
    return task.FragmentCost != 0 || !task.Alphabet->Variants.empty();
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

namespace {

// One waveform's costs sum w^2 - 2 sum w y[n+j] for n = from..from+count-1 into out, on `set`.
void WaveformColumn(std::span<const int64_t> w, std::span<const int32_t> y, int32_t from, int32_t count, int64_t* out,
                    const DivisionProgress* progress, std::optional<KernelSet> set, int64_t largestSample) {
    const int32_t length = static_cast<int32_t>(w.size());
    int64_t energy = 0;
    for (int64_t v : w) {
        energy += v * v;
    }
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

// The least of a and b, lane by lane: a loop the compiler turns into the instruction set's
// minimum.
void LeastInto(int64_t* a, const int64_t* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        a[i] = b[i] < a[i] ? b[i] : a[i];
    }
}

}  // namespace

void LocalCostColumn(const SeriesTask& task, std::span<const int32_t> y, int32_t s, int32_t from, int32_t to,
                     int64_t* out, const DivisionProgress* progress, std::optional<KernelSet> set,
                     int64_t largestSample) {
    const int32_t length = std::max(task.FragLen, 0);
    // A short letter is copied to the stack: a division asks for thousands of columns.
    std::array<int64_t, kLetterOnStack> shortLetter;
    std::vector<int64_t> longLetter;
    std::span<const int64_t> w;
    if (length <= kLetterOnStack) {
        w = std::span<const int64_t>(shortLetter.data(), static_cast<std::size_t>(length));
    } else {
        longLetter.resize(static_cast<std::size_t>(length));
        w = longLetter;
    }
    int64_t* letter = length <= kLetterOnStack ? shortLetter.data() : longLetter.data();
    const int32_t count = to >= from ? to - from + 1 : 0;
    const int32_t variants = VariantsOfSeries(task, s);
    if (variants == 1) {
        VariantInto(task, s, 0, length, letter);
        WaveformColumn(w, y, from, count, out, progress, set, largestSample);
    } else {
        // Piece by piece of the positions, every variant's costs into a piece on the stack and the
        // least kept: no memory beyond the letter's, and each piece's samples stay in cache.
        constexpr int32_t kPiece = 1024;
        std::array<int64_t, kPiece> other;
        for (int32_t p0 = 0; p0 < count; p0 += kPiece) {
            const int32_t piece = std::min(kPiece, count - p0);
            for (int32_t v = 0; v < variants; ++v) {
                VariantInto(task, s, v, length, letter);
                // A shorter variant's zeros past its end add nothing: they are left out.
                const std::size_t own =
                    std::min(w.size(), VariantSamples(*task.Alphabet, LetterOfSeries(task, s), v).size());
                int64_t* into = v == 0 ? out + p0 : other.data();
                WaveformColumn(w.first(own), y, from + p0, piece, into, progress, set, largestSample);
                if (v > 0) {
                    LeastInto(out + p0, other.data(), piece);
                }
            }
        }
    }
    if (task.FragmentCost != 0) {
        for (int32_t i = 0; i < count; ++i) {
            out[i] += task.FragmentCost;
        }
    }
}

namespace {

// The series' columns of costs: series s's column starts at out + (s - 1) * stride and holds
// positions From..To, of which it fills its range clamped to them.
struct SeriesColumns {
    const PositionRange* Ranges;
    int32_t From;
    int32_t To;
    int64_t* Out;
    std::size_t Stride;

    PositionRange RangeOf(int32_t s) const { return ClampRange(Ranges[s - 1].From, Ranges[s - 1].To, From, To); }
    int64_t* At(int32_t s, int32_t n) const {
        return Out + static_cast<std::size_t>(s - 1) * Stride + static_cast<std::size_t>(n - From);
    }
};

// What the pairs leaves ask of a waveform: whether its 16-bit pairs and 32-bit sums fit (every
// |w| <= 32767, and sum |w| * largestSample <= INT32_MAX), and when they do its energy and its
// length without the zeros past its end.
struct PairsFit {
    bool Fits = false;
    int64_t Energy = 0;
    int32_t Used = 0;
};
PairsFit FitPairs(const int64_t* w, int32_t length, int64_t largestSample) {
    const uint64_t limit =
        largestSample == 0 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(kInt32Max / largestSample);
    PairsFit fit;
    uint64_t weight = 0;
    for (int32_t j = 0; j < length; ++j) {
        const uint64_t m = Magnitude(w[j]);
        if (m > static_cast<uint64_t>(kInt16Max)) return {};
        weight += m;
        fit.Energy += w[j] * w[j];
        fit.Used = m != 0 ? j + 1 : fit.Used;
    }
    fit.Fits = weight <= limit;
    return fit;
}

// Up to kBatch waveforms of one number of pairs, each writing the costs of its series, that share
// each tile's narrowed samples.
class PairsBatch {
public:
    static constexpr int32_t kBatch = 32;

    bool Full() const { return count_ == kBatch; }

    /** Adds w[0..length-1], of energy `energy`, for series s over its range r. */
    void Add(const int64_t* w, int32_t length, int32_t s, int64_t energy, PositionRange r) {
        cost_kernels::LetterPairs(w, length, letterPairs_[count_]);
        letters_[count_] = letterPairs_[count_];
        series_[count_] = s;
        energies_[count_] = energy;
        lo_ = std::min(lo_, r.From);
        hi_ = std::max(hi_, r.To);
        ++count_;
    }

    /** Runs `leaf` on the batch, `pairs` pairs a waveform, tile by tile of its positions; then it is empty. */
    void Run(cost_kernels::ManyTile leaf, int32_t pairs, const SeriesColumns& columns, std::span<const int32_t> y,
             const DivisionProgress* progress) {
        int32_t offsets[kBatch];
        int32_t counts[kBatch];
        int64_t* outs[kBatch];
        for (int32_t t0 = lo_; count_ > 0 && t0 <= hi_; t0 += kTile) {
            division::CheckCancel(progress);
            const int32_t t1 = std::min(hi_, t0 + kTile - 1);
            for (int32_t l = 0; l < count_; ++l) {
                const PositionRange r = columns.RangeOf(series_[l]);
                const int32_t a = std::max(r.From, t0);
                const int32_t b = std::min(r.To, t1);
                offsets[l] = a - t0;
                counts[l] = b - a + 1;
                outs[l] = columns.At(series_[l], t0);
            }
            const SamplesAt read = From(y, t0);
            leaf(read.Data, read.Available, letters_, pairs, count_, offsets, counts, t1 - t0 + 1, energies_, outs);
        }
        count_ = 0;
        lo_ = std::numeric_limits<int32_t>::max();
        hi_ = std::numeric_limits<int32_t>::min();
    }

private:
    static constexpr int32_t kPairsMax = kPieceMax / 2;
    alignas(64) uint32_t letterPairs_[kBatch][kPairsMax];
    const uint32_t* letters_[kBatch];
    int32_t series_[kBatch];
    int64_t energies_[kBatch];  // each waveform's cost starts at its energy, written with its sums
    int32_t count_ = 0;
    int32_t lo_ = std::numeric_limits<int32_t>::max();  // the batch's positions
    int32_t hi_ = std::numeric_limits<int32_t>::min();
};

/**
 * LocalCostColumns for a task whose series have variants or a price, every waveform of every
 * series in 16-bit pairs of its own length: batches of waveforms of one length share each tile's
 * narrowed samples, and the leaf keeps each series' least as it goes. False, nothing written,
 * when some waveform's pairs or sums would not fit.
 */
bool VariantColumnsPairs(const SeriesTask& task, std::span<const int32_t> y, const SeriesColumns& columns,
                         int64_t largestSample, const DivisionProgress* progress, const cost_kernels::Leaves& leaves) {
    const int32_t S = task.Pattern->Count;
    const int32_t length = std::max(task.FragLen, 0);
    // Every waveform, with the pairs it needs once the zeros past its end are left out; all must
    // fit the pairs before anything is written.
    struct Waveform {
        int32_t Pairs, Series, Variant;
    };
    std::vector<Waveform> waveforms;
    std::array<int64_t, kPieceMax> w{};
    for (int32_t s = 1; s <= S; ++s) {
        if (columns.RangeOf(s).Empty()) {
            continue;
        }
        for (int32_t v = 0; v < VariantsOfSeries(task, s); ++v) {
            VariantInto(task, s, v, length, w.data());
            const PairsFit fit = FitPairs(w.data(), length, largestSample);
            if (!fit.Fits) return false;
            waveforms.push_back({std::max((fit.Used + 1) / 2, 1), s, v});
        }
    }
    std::stable_sort(waveforms.begin(), waveforms.end(),
                     [](const Waveform& a, const Waveform& b) { return a.Pairs < b.Pairs; });
    for (int32_t s = 1; s <= S; ++s) {
        const PositionRange r = columns.RangeOf(s);
        if (!r.Empty()) std::fill_n(columns.At(s, r.From), r.To - r.From + 1, std::numeric_limits<int64_t>::max());
    }
    PairsBatch batch;
    for (std::size_t first = 0; first < waveforms.size();) {
        const int32_t pairs = waveforms[first].Pairs;
        for (; first < waveforms.size() && !batch.Full() && waveforms[first].Pairs == pairs; ++first) {
            const Waveform& f = waveforms[first];
            VariantInto(task, f.Series, f.Variant, length, w.data());
            batch.Add(w.data(), std::min(length, 2 * pairs), f.Series, FitPairs(w.data(), length, largestSample).Energy,
                      columns.RangeOf(f.Series));
        }
        batch.Run(leaves.PairsLeast, pairs, columns, y, progress);
    }
    return true;
}

// Adds the task's price per fragment to every series' costs.
void AddPrice(const SeriesTask& task, const SeriesColumns& columns) {
    for (int32_t s = 1; s <= task.Pattern->Count; ++s) {
        const PositionRange r = columns.RangeOf(s);
        for (int32_t n = r.From; n <= r.To; ++n) *columns.At(s, n) += task.FragmentCost;
    }
}

}  // namespace

void LocalCostColumns(const SeriesTask& task, std::span<const int32_t> y, const PositionRange* ranges, int32_t from,
                      int32_t to, int64_t* out, std::size_t stride, int64_t largestSample,
                      const DivisionProgress* progress, std::optional<KernelSet> set) {
    const SeriesColumns columns{ranges, from, to, out, stride};
    const int32_t length = std::max(task.FragLen, 0);
    const cost_kernels::Leaves* leaves = LeavesOf(CostSetOf(set));
    const bool pairsFit =
        leaves != nullptr && length > 0 && length <= kPieceMax && largestSample >= 0 && largestSample <= kInt16Max;
    if (task.Pattern && task.Alphabet && PricedBeyondLetters(task)) {
        if (pairsFit && leaves->PairsLeast != nullptr &&
            VariantColumnsPairs(task, y, columns, largestSample, progress, *leaves)) {
            AddPrice(task, columns);
            return;
        }
    }
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const bool pairs16 = pairsFit && leaves->PairsMany != nullptr && !PricedBeyondLetters(task);
    // A batch of letters shares each tile's narrowed samples; a letter whose pairs or sums would
    // not fit goes column by column.
    std::array<int64_t, kPieceMax> w{};
    PairsBatch batch;
    for (int32_t first = 1; first <= S; first += PairsBatch::kBatch) {
        for (int32_t s = first; s <= std::min(S, first + PairsBatch::kBatch - 1); ++s) {
            const PositionRange r = columns.RangeOf(s);
            if (r.Empty()) {
                continue;
            }
            PairsFit fit;
            if (pairs16) {
                VariantInto(task, s, 0, length, w.data());
                fit = FitPairs(w.data(), length, largestSample);
            }
            if (!fit.Fits) {
                LocalCostColumn(task, y, s, r.From, r.To, columns.At(s, r.From), progress, set, largestSample);
                continue;
            }
            batch.Add(w.data(), length, s, fit.Energy, r);
        }
        if (pairs16) batch.Run(leaves->PairsMany, (length + 1) / 2, columns, y, progress);
    }
}

int32_t CheapestVariant(const SeriesTask& task, std::span<const int32_t> y, int32_t letter, int32_t n) {
    if (!task.Alphabet || letter < 1 || letter > task.Alphabet->LetterCount) {
        return 0;
    }
    const std::size_t length = static_cast<std::size_t>(std::max(task.FragLen, 0));
    std::vector<int64_t> w;
    int32_t best = 0;
    int64_t bestCost = 0;
    for (int32_t v = 0; v < VariantCount(*task.Alphabet, letter); ++v) {
        const std::vector<int32_t>& samples = VariantSamples(*task.Alphabet, letter, v);
        w.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(length, samples.size())));
        int64_t cost = 0;
        WaveformColumn(w, y, n, 1, &cost, nullptr, KernelSet::Portable, -1);
        if (v == 0 || cost < bestCost) {
            best = v;
            bestCost = cost;
        }
    }
    return best;
}

void ChooseVariants(const SeriesTask& task, const Word& pattern, SeriesSignal& division) {
    division.Variant.clear();
    if (!task.Alphabet || task.Alphabet->Variants.empty()) {
        return;
    }
    const std::span<const int32_t> y = CostSamples(task);
    const int32_t fragments = std::min<int32_t>(division.FragCount, static_cast<int32_t>(division.Pos.size()) - 1);
    division.Variant.assign(static_cast<std::size_t>(std::max(fragments, 0)) + 1, 0);
    const int32_t S = std::min<int32_t>(pattern.Count, static_cast<int32_t>(division.SeriesEnd.size()) - 1);
    int32_t s = 1;
    for (int32_t f = 1; f <= fragments && S >= 1; ++f) {
        while (s < S && f > division.SeriesEnd[static_cast<std::size_t>(s)]) {
            ++s;
        }
        const int32_t n = division.Pos[static_cast<std::size_t>(f)];
        if (n >= 0 && n <= task.N - task.FragLen) {
            division.Variant[static_cast<std::size_t>(f)] =
                CheapestVariant(task, y, pattern.Items[static_cast<std::size_t>(s)], n);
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
        // The waveforms' samples up to FragLen; past their end, or for no letter, they count as 0.
        const int32_t letter = LetterOfSeries(task, s);
        if (letter == 0) {
            continue;
        }
        for (int32_t v = 0; v < VariantCount(*task.Alphabet, letter); ++v) {
            const std::vector<int32_t>& w = VariantSamples(*task.Alphabet, letter, v);
            const std::size_t used = std::min(static_cast<std::size_t>(length), w.size());
            // Sum w^2 and sum |w| exactly in integers: a letter's samples are 32-bit.
            __int128 squares = 0;
            __int128 magnitudes = 0;
            for (std::size_t j = 0; j < used; ++j) {
                const int64_t wj = w[j];
                squares += wj * wj;
                magnitudes += wj < 0 ? -wj : wj;
            }
            const long double bound =
                static_cast<long double>(squares) + 2 * static_cast<long double>(magnitudes) * largestSample;
            worstLetter = std::max(worstLetter, bound);
        }
    }
    // The least over variants is bounded by the largest of them; the price adds to it.
    return worstLetter + static_cast<long double>(task.FragmentCost);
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
