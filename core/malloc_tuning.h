#pragma once

#include <cstddef>

namespace quorvane {

/**
 * Asks the C library to keep memory a run frees for the next run, instead of handing it back to
 * the system and faulting fresh zeroed pages in again: blocks below `mappedFrom` bytes come from
 * the heap, and up to 64 MiB of free heap stays with the process. Blocks from `mappedFrom` up are
 * mapped and unmapped on their own. Does nothing where the C library has no such settings.
 *
 * A study divides thousands of short sequences whose arrays are a few hundred kilobytes each;
 * without this, most of a run's time went to page faults. A program that divides long sequences
 * again and again (the window, the benchmarks) keeps blocks up to kReuseLongRuns, the most the
 * library allows: a million samples free and take again a traceback of ten megabytes each time,
 * and faulting it in afresh took a third of the division. A program that mostly runs once (the
 * command-line tool) keeps them up to kReuseShortRuns: a block taken fresh from the system is
 * backed by whole huge pages at once, while one carved out of a heap whose pages were used before
 * is not, and the first touch of it cost several times as much.
 */
inline constexpr std::size_t kReuseShortRuns = std::size_t{4} << 20;
inline constexpr std::size_t kReuseLongRuns = std::size_t{32} << 20;

void KeepFreedMemoryForReuse(std::size_t mappedFrom);

}  // namespace quorvane
