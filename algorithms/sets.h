#pragma once

#include <cstdint>

#include "core/series_task.h"

namespace quorvane {

// Closed intervals of admissible fragment positions, computed from the task's geometry in constant
// time. Each set query writes `left`/`right` and returns 1 when the interval is non-empty, 0 when
// it is empty. A rejected index returns 0 and leaves both bounds untouched. Intermediate products
// are formed in 64 bits; a bound beyond the 32-bit range is clamped, which keeps an empty
// interval empty.

/** Positions of fragment k (1..FragNum) of an arrangement of exactly FragNum fragments. */
int Omega(const SeriesTask& task, int32_t k, int32_t& left, int32_t& right);
/** Positions of fragment k-1 when fragment k (2..FragNum) sits at n. */
int Gamma(const SeriesTask& task, int32_t n, int32_t k, int32_t& leftGam, int32_t& rightGam);
/** Positions of a fragment of rank k (0..KMax) when the number of fragments is unknown. */
int OmegaFree(const SeriesTask& task, int32_t k, int32_t& left, int32_t& right);
/** Positions of the predecessor (of rank k, 1..KMax) of a fragment at n; asserts on a bad k. */
int GammaFree(const SeriesTask& task, int32_t n, int32_t k, int32_t& leftGam, int32_t& rightGam);
/** Positions that can only hold the first fragment. */
int OmegaFirst(const SeriesTask& task, int32_t& left, int32_t& right);
/** Positions of the first window that can also follow another fragment. */
int OmegaFirstOrNext(const SeriesTask& task, int32_t& left, int32_t& right);
/** Positions after the first window that can hold a later fragment. */
int OmegaNext(const SeriesTask& task, int32_t& left, int32_t& right);
/** True when some admissible arrangement can have a fragment at n. */
bool IsAdmissible(const SeriesTask& task, int32_t n);

/**
 * IsAdmissible's two tests on explicit bounds in place of the task's (tMin, tMax >= 1). Each side
 * is a quotient truncated toward zero. The divisions call it for every position, so it divides
 * doubles, not 64-bit integers: every numerator here is below 2^34 in magnitude, far below 2^52,
 * so the correctly rounded quotient x / t never reaches the next integer (it is at least 1/t
 * away, and the rounding error is below |x| 2^-53 / t), and truncating it gives the integer
 * quotient exactly.
 */
inline bool IsAdmissiblePosition(int32_t n, int32_t aMin, int32_t aMid, int32_t bMid, int32_t bMax, int32_t tMin,
                                 int32_t tMax) {
    const auto quotient = [](int64_t x, int32_t t) {
        return static_cast<int64_t>(static_cast<double>(x) / static_cast<double>(t));
    };
    // Both sides always, joined without a branch, so a loop over positions vectorizes.
    const bool fromStart = quotient(int64_t{n} - aMin, tMin) >= quotient(int64_t{n} - aMid + tMax - 1, tMax);
    const bool toEnd = quotient(int64_t{bMax} - n, tMin) >= quotient(int64_t{bMid} - n + tMax - 1, tMax);
    return fromStart & toEnd;
}

/**
 * The number of positions start..end for which IsAdmissiblePosition(n, start, aMid, bMid, end, tMin,
 * tMax) holds, counted run by run rather than position by position, so a sequence of two billion
 * samples is checked at once. 0 when tMin or tMax is not positive.
 */
int64_t CountAdmissiblePositions(int32_t start, int32_t aMid, int32_t bMid, int32_t end, int32_t tMin, int32_t tMax);

/**
 * Counts the admissible positions start..end under the given bounds: 0 when none is admissible,
 * 1 when all are, 2 when some are. tMin and tMax must be positive.
 */
int CheckParams(int32_t start, int32_t aMid, int32_t bMid, int32_t end, int32_t tMin, int32_t tMax);

/** True when an admissible arrangement of exactly m fragments exists (m >= 1). */
bool HasArrangement(const SeriesTask& task, int32_t m);

}  // namespace quorvane
