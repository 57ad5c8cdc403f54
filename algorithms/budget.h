#pragma once

#include <cstdint>

namespace quorvane {

/**
 * The most memory one run may ask for: a quarter of the machine's physical memory, so that a
 * geometry the parameters dialog accepts cannot push the machine into swapping or the OOM killer.
 */
uint64_t MemoryBudgetBytes();

/**
 * Bytes a run on this geometry may need at its peak, for a pattern of `patternCount` letters:
 * the four sequences, the previous run's sequences kept until the new ones are complete, and the
 * division's tables and local costs. The known-count division is priced at K = KMax, the largest
 * count the generator may draw, so the answer does not depend on the draw.
 */
long double RunBytes(int64_t n, int32_t fragLen, int32_t kMax, int32_t patternCount, bool knownCount);

/** Bytes of one division's tables on N samples, K fragments (ignored when unknown), S series. */
long double DivisionBytes(int64_t n, int64_t fragLen, int64_t k, int64_t s, bool knownCount);

}  // namespace quorvane
