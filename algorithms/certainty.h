#pragma once

// How sure a division's answer is, from the same least-squares objective and the same rules as the
// division: the least cost of every count near the estimate's, the least cost of an answer that
// puts a fragment at each position, and how much dearer a nearby position makes each estimated
// fragment. Every figure is an exact minimum, never an approximation.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "algorithms/division_bytes.h"
#include "algorithms/division_progress.h"
#include "algorithms/likelihood.h"
#include "algorithms/tables.h"
#include "core/series_task.h"

namespace quorvane {

/** The counts on either side of the estimate's that the certainty prices when none is asked for. */
inline constexpr int32_t kDefaultCertaintyCounts = 10;

/** The least cost of an answer with exactly `Fragments` fragments. */
struct CountCost {
    int32_t Fragments = 0;
    int64_t Cost = 0;
    friend bool operator==(const CountCost&, const CountCost&) = default;
};

struct Certainty {
    /** Ascending counts; a count without any arrangement is left out. */
    std::vector<CountCost> CostByCount;
    /**
     * N - FragLen + 1 entries: entry p is the least cost over the arrangements the division
     * considers that put a fragment starting at p; kNoValue where none does.
     */
    std::vector<int64_t> Profile;
    /**
     * Entry i - 1 for estimated fragment i at p: the least Profile[q] over 0 < |q - p| <= FragLen / 2
     * minus the estimate's cost; kNoValue when no such q holds a value.
     */
    std::vector<int64_t> Margins;
    /**
     * What a picture of the figures reads instead of walking them, made once on the worker that
     * made them (PricedCertainty), absent elsewhere: the profile's block extremes, and the noise
     * level of the residual (ResidualSigma) for a sequence without a known one.
     */
    std::shared_ptr<const ProfileExtremes> Summary;
    std::optional<double> ResidualNoise;
    /**
     * A recognized word's (absent for a given one): in the length form one entry per series s, the
     * least objective of an answer whose series s has another letter; in the free form one per
     * estimated fragment i at p_i, the least objective of an answer with a fragment at p_i of
     * another letter; each minus the cost, kNoValue where no other letter is possible.
     */
    std::optional<std::vector<int64_t>> LetterMargins;
};

/**
 * The certainty of the division already in task.Estimation, whose cost is `cost`. With
 * `knownCount` the arrangements are those of exactly task.FragNum fragments (Unobservable.FragCount
 * must equal it), as DivideKnown places them; otherwise those of any count whose every position is
 * admissible, as DivideUnknown chooses among. CostByCount covers the counts from
 * max(S, M - counts) to min(KMax, M + counts), M = Estimation.FragCount, each over every
 * arrangement of exactly that count; without `counts` it stays empty and is not worked out. With
 * `progress`, counts its passes there and throws DivisionCancelled once its Cancel is set. Throws
 * std::bad_alloc when its tables do not fit.
 */
Certainty ComputeCertainty(const SeriesTask& task, bool knownCount, int64_t cost, std::optional<int32_t> counts,
                           DivisionProgress* progress = nullptr);

/**
 * Bytes ComputeCertainty allocates at its peak for this task, whatever count the division finds:
 * a bound computed from the geometry in O(KMax) time, before any table exists. Infinite when no
 * machine could hold them.
 */
long double CertaintyBytes(const SeriesTask& task, bool knownCount, int32_t counts);

/**
 * Bytes ComputeCertainty allocates at its peak on `geometry` with `S` series, whatever count a
 * run draws or the division finds: what a study prices before any trial.
 */
long double CertaintyBytesBound(const DivisionGeometry& geometry, int64_t S, bool knownCount);

/**
 * The counts ComputeCertainty prices around the estimate's `estimated`, S series and KMax `kMax`:
 * max(S, estimated - counts)..min(KMax, estimated + counts); empty when none.
 */
PositionRange CertaintyCountRange(int32_t S, int32_t kMax, int32_t estimated, int32_t counts);

/**
 * The cells (position, series) CostByCount fills for the counts `range`: every layer from the
 * first up to range.To, each over the positions its fragment can take. Its time grows with this
 * figure, which is worked out in O(range.To) before any table exists.
 */
long double CostByCountCells(const DivisionGeometry& geometry, int64_t S, PositionRange range);

namespace certainty {

/** Positions the unknown-count profile holds forward values and local costs for at once. */
inline constexpr int32_t kProfileBlockRows = 1 << 13;

/**
 * The profile of an unknown-count division: forward once, keeping the TMax rows before each block
 * of `blockRows` positions, then block by block from the last, forward again over the block and
 * backward over it, so its memory does not grow with N beyond the profile itself.
 */
std::vector<int64_t> UnknownProfile(const SeriesTask& task, DivisionProgress* progress,
                                    int32_t blockRows = kProfileBlockRows);

/** The profile of a known-count division of task.FragNum fragments: forward and backward by layer. */
std::vector<int64_t> KnownProfile(const SeriesTask& task, DivisionProgress* progress);

/** The least cost of exactly K fragments for K = lo..hi, ascending; counts without arrangement left out. */
std::vector<CountCost> CostByCount(const SeriesTask& task, int32_t lo, int32_t hi, DivisionProgress* progress);

/**
 * The positions fragment c (1-based) of an arrangement of lo..hi fragments can hold on this task,
 * cut to 0..N - FragLen: the layer CostByCount fills for it.
 */
PositionRange CountBand(const SeriesTask& task, int32_t c, int32_t lo, int32_t hi);

/** Bytes KnownProfile allocates beside the local costs and the profile. */
long double KnownProfileBytes(const SeriesTask& task, int32_t S);

/** KnownProfileBytes' largest value on `geometry` over every count up to KMax. */
long double KnownProfileBytesBound(const DivisionGeometry& geometry, int64_t S);

/** The margins of the fragments `positions` (1-based, entry 0 unused, `count` of them) against `profile`. */
std::vector<int64_t> Margins(const std::vector<int64_t>& profile, const std::vector<int32_t>& positions, int32_t count,
                             int32_t fragLen, int64_t cost);

}  // namespace certainty
}  // namespace quorvane
