#pragma once

// Counts the bytes the calling thread has allocated with operator new: include this header in
// exactly one source file of a program, since it replaces the global allocation functions. Each
// block carries its size in a 16-byte header, so a release without a size is counted too.
// Counters are per thread, so threads running side by side do not see each other's blocks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace quorvane::allocation_counter {

struct Counts {
    int64_t Current = 0;
    int64_t Peak = 0;
};

inline thread_local Counts tCounts;

/** Starts a measurement: the peak restarts from the bytes live now. */
inline void ResetPeak() {
    tCounts.Peak = tCounts.Current;
}

/** Bytes live at the highest point since ResetPeak, minus those live at ResetPeak. */
class PeakMeter {
public:
    PeakMeter() : base_(tCounts.Current) { ResetPeak(); }
    int64_t PeakBytes() const { return tCounts.Peak - base_; }

private:
    int64_t base_;
};

constexpr std::size_t kHeader = 16;

// The four functions below are kept out of line. Inlined into a caller that writes `new int[2]`,
// the optimiser would see free() applied 16 bytes before an `operator new` result and take the
// header read for an out-of-bounds access; out of line, each sees only a pointer it was given,
// which is what a replacement allocator is.

[[gnu::noinline]] inline void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        return nullptr;
    }
    *static_cast<std::size_t*>(block) = size;
    tCounts.Current += static_cast<int64_t>(size);
    if (tCounts.Current > tCounts.Peak) {
        tCounts.Peak = tCounts.Current;
    }
    return static_cast<char*>(block) + kHeader;
}

/** Blocks aligned beyond the header's 16 bytes keep their size just before the returned address. */
[[gnu::noinline]] inline void* AllocateAligned(std::size_t size, std::size_t align) {
    align = align < kHeader ? kHeader : align;
    const std::size_t total = (size + align + align - 1) / align * align;
    void* block = std::aligned_alloc(align, total);
    if (block == nullptr) {
        return nullptr;
    }
    char* p = static_cast<char*>(block) + align;
    *reinterpret_cast<std::size_t*>(p - kHeader) = size;
    tCounts.Current += static_cast<int64_t>(size);
    if (tCounts.Current > tCounts.Peak) {
        tCounts.Peak = tCounts.Current;
    }
    return p;
}

[[gnu::noinline]] inline void ReleaseAligned(void* p, std::size_t align) {
    if (p == nullptr) {
        return;
    }
    align = align < kHeader ? kHeader : align;
    tCounts.Current -= static_cast<int64_t>(*reinterpret_cast<std::size_t*>(static_cast<char*>(p) - kHeader));
    std::free(static_cast<char*>(p) - align);
}

[[gnu::noinline]] inline void Release(void* p) {
    if (p == nullptr) {
        return;
    }
    void* block = static_cast<char*>(p) - kHeader;
    tCounts.Current -= static_cast<int64_t>(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace quorvane::allocation_counter

void* operator new(std::size_t size) {
    void* p = quorvane::allocation_counter::Allocate(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return quorvane::allocation_counter::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return quorvane::allocation_counter::Allocate(size);
}
void operator delete(void* p) noexcept {
    quorvane::allocation_counter::Release(p);
}
void operator delete[](void* p) noexcept {
    quorvane::allocation_counter::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    quorvane::allocation_counter::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    quorvane::allocation_counter::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    quorvane::allocation_counter::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    quorvane::allocation_counter::Release(p);
}
void* operator new(std::size_t size, std::align_val_t align) {
    void* p = quorvane::allocation_counter::AllocateAligned(size, static_cast<std::size_t>(align));
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return quorvane::allocation_counter::AllocateAligned(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return quorvane::allocation_counter::AllocateAligned(size, static_cast<std::size_t>(align));
}
void operator delete(void* p, std::align_val_t align) noexcept {
    quorvane::allocation_counter::ReleaseAligned(p, static_cast<std::size_t>(align));
}
void operator delete[](void* p, std::align_val_t align) noexcept {
    quorvane::allocation_counter::ReleaseAligned(p, static_cast<std::size_t>(align));
}
void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    quorvane::allocation_counter::ReleaseAligned(p, static_cast<std::size_t>(align));
}
void operator delete[](void* p, std::size_t, std::align_val_t align) noexcept {
    quorvane::allocation_counter::ReleaseAligned(p, static_cast<std::size_t>(align));
}
void operator delete(void* p, std::align_val_t align, const std::nothrow_t&) noexcept {
    quorvane::allocation_counter::ReleaseAligned(p, static_cast<std::size_t>(align));
}
void operator delete[](void* p, std::align_val_t align, const std::nothrow_t&) noexcept {
    quorvane::allocation_counter::ReleaseAligned(p, static_cast<std::size_t>(align));
}
