#include "algorithms/budget.h"

#include <unistd.h>

#include <algorithm>

namespace quorvane {

uint64_t MemoryBudgetBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) {
        return uint64_t{1} << 30;  // unknown machine: 1 GiB
    }
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4;
}

long double DivisionBytes(int64_t n, int64_t fragLen, int64_t k, int64_t s, bool knownCount) {
    const long double rows = std::max<int64_t>(n, 0);
    const long double costRows = std::max<int64_t>(n - fragLen + 1, 0);
    const long double columns = std::max<int64_t>(s, 0) + 1;
    const long double localCosts = costRows * columns * 8 + rows * 8;
    if (knownCount) {
        const long double layers = std::max<int64_t>(k, 0) + 1;
        // G (8 bytes), ArgMin (4) and Perehod (1) per cell.
        return rows * layers * columns * 13 + localCosts;
    }
    // G (8 bytes), ArgMin (4) and Perehod (4) per cell.
    return rows * columns * 16 + localCosts;
}

long double RunBytes(int64_t n, int32_t fragLen, int32_t kMax, int32_t patternCount, bool knownCount) {
    const long double samples = std::max<int64_t>(n, 0);
    // Unobservable, Observable, Noise and Estimation samples and positions, twice over while the
    // previous run's records are kept for a rollback.
    const long double sequences = 2 * (6 * samples * 4);
    return sequences + DivisionBytes(n, fragLen, kMax, patternCount, knownCount);
}

}  // namespace quorvane
