#include "core/small_alloc.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace quorvane {

void* FixAllocate(std::size_t size) {
    if (size >= kFixAllocLimit) {
        // Deliberately not assert(): the limit must hold in release builds as well.
        std::fprintf(stderr, "small_alloc: allocation of %zu bytes exceeds the 16-bit limit\n", size);
        std::abort();
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void FixRelease(void* p) noexcept {
    std::free(p);
}

}  // namespace quorvane
