#pragma once

namespace quorvane {

/**
 * Asks the C library to keep memory a run frees for the next run, instead of handing it back to
 * the system and faulting fresh zeroed pages in again: arrays below 4 MiB come from the heap, and
 * up to 64 MiB of free heap stays with the process. A study divides thousands of short sequences
 * whose arrays are a few hundred kilobytes each; without this, most of a run's time went to page
 * faults. The programs call it once at start; large arrays (the long traceback tables) are still
 * mapped and unmapped on their own. Does nothing where the C library has no such settings.
 */
void KeepFreedMemoryForReuse();

}  // namespace quorvane
