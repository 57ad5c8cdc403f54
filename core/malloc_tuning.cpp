#include "core/malloc_tuning.h"

#include <algorithm>
#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quorvane {

void KeepFreedMemoryForReuse(std::size_t mappedFrom) {
#if defined(__GLIBC__)
    // Setting either fixes both: glibc stops adjusting them itself.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::min(mappedFrom, kReuseLongRuns)));
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace quorvane
