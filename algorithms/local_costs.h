#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "algorithms/division_progress.h"
#include "algorithms/tables.h"
#include "core/kernel_set.h"
#include "core/series_task.h"

namespace quorvane {

/**
 * A local cost is computed on one of the instruction sets of the process's one switch
 * (KernelSet), and every set gives the same table, bit for bit: the SIMD sets compute in integers
 * exactly and hand any column whose values could overflow their lanes to the portable one. The
 * functions below take an optional set; none means the process's own (ActiveKernelSet), read at
 * every call so that a set forced later takes effect.
 */

/** True when this build has the local costs' lanes of `set` and the processor runs them. */
bool CostSetAvailable(KernelSet set);

/** The set a local cost given `set` runs on: itself, or the process's own. */
KernelSet CostSetOf(std::optional<KernelSet> set);

/**
 * The integer lanes a SIMD path computes a column in, from the largest magnitudes of its letter
 * and of the samples it reads:
 *   Pairs16  both within 16 bits (|v| <= 32767): two products summed per 32-bit lane;
 *   Lanes32  each product within 32 bits: one product per 32-bit lane;
 *   Wide64   neither: the column goes to the portable path.
 * Partial sums stay within 32 bits because a letter is cut into pieces whose magnitudes, times the
 * largest sample, sum to at most INT32_MAX; each piece's sum is then added in 64 bits.
 */
enum class CostLanes : uint8_t { Pairs16, Lanes32, Wide64 };
CostLanes CostLanesFor(int64_t maxLetter, int64_t maxSample);

/**
 * g[n][s] = min over the waveforms w a fragment of series s may show of
 * (sum w[j]^2 - 2 sum w[j] y[n+j] over j = 0..FragLen-1), plus the task's FragmentCost, for
 * n = 0..N-FragLen and s = 1..Pattern.Count, where y is the Observable and the waveforms are the
 * variants of pattern letter s (its shape alone when the alphabet has none). Samples past the end
 * of the Observable or of a waveform count as 0, so letters of several lengths share a FragLen,
 * the longest. The table has N-FragLen+1 rows (at least 0) and Pattern.Count + 1 columns; column 0
 * is unused. Every column, one variant or many, is computed before a division's fill reads it.
 */
Table2D<int64_t> LocalCosts(const SeriesTask& task, std::optional<KernelSet> set = std::nullopt);

/**
 * The samples a local cost reads: the Observable's first N, or all of it when it holds fewer (a
 * sample past its end counts as 0 to every column). A view of the task's own samples: nothing is
 * copied, so it lives as long as the Observable is left alone.
 */
std::span<const int32_t> CostSamples(const SeriesTask& task);

/**
 * The largest |y| over samples that are 32-bit values, as the Observable or CostSamples holds
 * them: the largestSample LocalCostColumn takes.
 */
template <class Samples>
int64_t LargestSample(const Samples& y) {
    // The least and the largest in 32 bits, which the compiler keeps in vector lanes; only the
    // least's magnitude needs 64 bits.
    int32_t lo = 0;
    int32_t hi = 0;
    for (const int32_t v : y) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return std::max(-int64_t{lo}, int64_t{hi});
}

/** Letters up to this many samples are copied to the stack by LocalCostColumn. */
inline constexpr int32_t kLetterOnStack = 256;

/** Bytes LocalCostColumn allocates while it runs, for letters of `fragLen` samples. */
inline long double LetterCopyBytes(long double fragLen) {
    return fragLen > kLetterOnStack ? fragLen * sizeof(int64_t) : 0;
}

/**
 * g[n][s] of LocalCosts for n = from..to into out[0..to-from], from the samples CostSamples gave;
 * from..to must lie within 0..N-FragLen. A division that needs only some positions of a series
 * computes only those. With `progress`, throws DivisionCancelled between pieces of work (a letter
 * sample over the column, or a few hundred positions) once its Cancel is set. A letter longer than
 * kLetterOnStack samples is copied to FragLen 64-bit integers allocated while it runs, whatever
 * the set. `largestSample`, when not negative, bounds |y| over the samples the column reads, so
 * the lanes are chosen without reading them twice; a caller computing many columns finds it once.
 */
void LocalCostColumn(const SeriesTask& task, std::span<const int32_t> y, int32_t s, int32_t from, int32_t to,
                     int64_t* out, const DivisionProgress* progress = nullptr,
                     std::optional<KernelSet> set = std::nullopt, int64_t largestSample = -1);

/**
 * LocalCostColumn for every series s = 1..Pattern.Count, each over its own positions: ranges[s - 1]
 * cut to from..to (none when empty), series s's cost of position n into
 * out[(s - 1) * stride + n - from]. The same values; `largestSample` must bound |y| over the
 * samples the columns read. Where the letters and samples fit 16-bit pairs, the samples of each
 * few hundred positions are narrowed once for a batch of letters instead of once per letter.
 * Allocates nothing more than LocalCostColumn does.
 */
void LocalCostColumns(const SeriesTask& task, std::span<const int32_t> y, const PositionRange* ranges, int32_t from,
                      int32_t to, int64_t* out, std::size_t stride, int64_t largestSample,
                      const DivisionProgress* progress = nullptr, std::optional<KernelSet> set = std::nullopt);

/**
 * The variant (0-based) a fragment of letter `letter` at position n takes in its local cost: the
 * first of the least costly ones, in the order of Alphabet::Variants (0 for no such letter).
 */
int32_t CheapestVariant(const SeriesTask& task, std::span<const int32_t> y, int32_t letter, int32_t n);

/**
 * division.Variant from its Pos, SeriesEnd and FragCount, series s showing letter s of `pattern`:
 * for every fragment the CheapestVariant at its position, so the arrangement costs with its
 * variants what the division found. Left empty when the alphabet has no variants.
 */
void ChooseVariants(const SeriesTask& task, const Word& pattern, SeriesSignal& division);

/**
 * A bound on |g[n][s]| over every position and pattern letter, for samples of magnitude at most
 * `largestSample`: the largest over the letters of sum w^2 + 2 |w| largestSample.
 */
long double LargestLocalCost(const SeriesTask& task, long double largestSample);

/**
 * True when every cost a division can form on this task fits in 64 bits: at most `maxFragments`
 * local costs, each bounded by the pattern letters' and the Observable's largest magnitudes.
 */
bool CostsFit(const SeriesTask& task, int32_t maxFragments);

}  // namespace quorvane
