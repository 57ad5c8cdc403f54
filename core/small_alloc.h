#pragma once

#include <cstddef>

namespace quorvane {

/** Largest request (exclusive) the core's small-object allocator accepts: the size must fit in 16 bits. */
inline constexpr std::size_t kFixAllocLimit = 65536;

/**
 * Allocates `size` bytes for a heap object of the core's own classes (a Word, a letter Signal, the
 * Alphabet, or an array of Word). A request of kFixAllocLimit bytes or more is a programming error:
 * it stops the program with a message on stderr, in every build type (it is not an `assert`).
 * Throws std::bad_alloc when the heap itself is exhausted.
 */
void* FixAllocate(std::size_t size);

/** Releases memory obtained from FixAllocate. */
void FixRelease(void* p) noexcept;

/** Mix-in that routes `new`/`delete` of a class (and arrays of it) through FixAllocate. */
struct FixAllocated {
    static void* operator new(std::size_t size) { return FixAllocate(size); }
    static void* operator new[](std::size_t size) { return FixAllocate(size); }
    static void operator delete(void* p) noexcept { FixRelease(p); }
    static void operator delete[](void* p) noexcept { FixRelease(p); }
};

}  // namespace quorvane
