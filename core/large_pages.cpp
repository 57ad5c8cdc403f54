// The program's own operator new and delete: the C library's malloc, with large arrays asked to be
// backed by 2 MiB pages and to be faulted in at once. A command that reads, divides and writes a
// sequence of millions of samples touches tens of megabytes of fresh memory once; in 4 KiB pages
// that is thousands of faults, which cost as much as the division itself on a virtual machine.
// Linked into the programs only: the tests keep their own counting allocator.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kLargeArray = std::size_t{1} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
constexpr std::uintptr_t kPage = 4096;

// Advice only: where the system refuses it the array works the same. `populate` faults the pages
// in at once, for arrays their owner fills whole.
void AdviseLarge([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n, [[maybe_unused]] bool populate) {
#if defined(__linux__)
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t end = begin + n;
    const std::uintptr_t hugeFrom = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t hugeTo = end & ~(kHugePage - 1);
    if (hugeFrom < hugeTo) {
        madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
    }
#if defined(MADV_POPULATE_WRITE)
    const std::uintptr_t pagesFrom = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t pagesTo = end & ~(kPage - 1);
    if (populate && pagesFrom < pagesTo) {
        madvise(reinterpret_cast<void*>(pagesFrom), pagesTo - pagesFrom, MADV_POPULATE_WRITE);
    }
#endif
#endif
}

// An array of a megabyte or more in whole huge pages, aligned to one and rounded up to a whole
// number of them: the part of an array left in small pages faults 4 KiB at a time, and on a
// virtual machine a fresh small page costs nearly as much to fault in as a huge one (filling 4 MB
// took 4 ms in small pages, 0.5 ms in huge ones). The rounding costs at most one huge page more
// an array, faulted in with it.
void* AllocateLarge(std::size_t n, std::size_t alignment, bool populate) {
    const std::size_t a = alignment > kHugePage ? alignment : static_cast<std::size_t>(kHugePage);
    if (n > SIZE_MAX - a) {
        throw std::bad_alloc();
    }
    const std::size_t rounded = (n + a - 1) / a * a;
    void* p = std::aligned_alloc(a, rounded);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    AdviseLarge(p, rounded, populate);
    return p;
}

// A caller that asks for memory without an exception on failure is a library sizing a buffer for
// the worst case: the JSON parser's indexes take four bytes for every byte of text, of which it
// touches about half. Its pages are left to fault in as they are touched, still in huge pages, so
// that what it never uses is never cleared.
void* Allocate(std::size_t n, bool populate = true) {
    if (n >= kLargeArray) {
        return AllocateLarge(n, kHugePage, populate);
    }
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void* AllocateAligned(std::size_t n, std::align_val_t alignment, bool populate = true) {
    const std::size_t a = static_cast<std::size_t>(alignment);
    if (n >= kLargeArray) {
        return AllocateLarge(n, a, populate);
    }
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (n == 0 ? a : (n + a - 1) / a * a);
    void* p = std::aligned_alloc(a, rounded);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n, false);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n, false);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(n, a, false);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(n, a, false);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
