#pragma once

namespace quorvane {

/**
 * Asks the C library to keep memory a run frees for the next run, instead of handing it back to
 * the system and faulting fresh zeroed pages in again: arrays below 32 MiB (the most the library
 * allows; its own sliding threshold stops there too) come from the heap, and up to 64 MiB of free
 * heap stays with the process. A study divides thousands of short sequences whose arrays are a
 * few hundred kilobytes each, and repeated divisions of a million samples free and take again a
 * traceback of ten megabytes each time; without this, most of a short run's time and a third of a
 * long one's went to page faults. The programs call it once at start; arrays of 32 MiB and more
 * are still mapped and unmapped on their own. Does nothing where the C library has no such
 * settings.
 */
void KeepFreedMemoryForReuse();

}  // namespace quorvane
