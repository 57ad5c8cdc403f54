#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The long sequences of this program's documents are JSON arrays of small integers. Asking a
// general parser for each value of such an array costs most of the reading: the number of digits
// and the signs are random, and each value's branches are mispredicted. These read the array's
// text with no branch on its digits; anything else is left to the general parser.
namespace quorvane {

/** Bytes that must be readable past the ']' of the array given to ParseIntArray. */
inline constexpr std::size_t kIntArrayReadAhead = 64;

/** Where an array of integers that starts a text could end. */
struct IntArrayExtent {
    std::size_t Length = 0;  ///< from its '[' up to and including its first ']'
    std::size_t Count = 0;   ///< the entries its commas make
    /** Where a long array is read in two halves: the offset of the comma between them; 0 when it is read whole. */
    std::size_t Split = 0;
    std::size_t FirstHalfCount = 0;  ///< the entries before that comma
};

/**
 * Arrays of this much text and more are read in two halves side by side. A second thread costs a
 * fresh process about a millisecond to start, which only the reading of a few million entries
 * wins back: a million samples are read sooner by one thread.
 */
inline constexpr std::size_t kIntArrayHalvesFrom = std::size_t{16} << 20;

/**
 * The extent of the array that `text` starts with (its first byte is '['), if it is an array of
 * numbers: up to its first ']', split in two halves when it is `halvesFrom` bytes or longer. Nullopt
 * when there is no ']', a '[' or a '"' stands before it, the array is empty or its first entry
 * cannot be a number, whose reading is left to the general parser; the text is read no further
 * than the first of these. At least kIntArrayReadAhead bytes past the ']' must be readable.
 */
std::optional<IntArrayExtent> FindIntArray(std::string_view text, std::size_t halvesFrom = kIntArrayHalvesFrom);

/**
 * Reads the array `extent` found at the start of `text` into `out` (room for `extent.Count`
 * entries, four bytes each in the machine's order, with no alignment asked), when it is one or
 * more integers of 32 bits, separated by commas, with blanks between tokens, as JSON has them,
 * and nothing else. False for anything else (a nested value, a string, a fraction or an exponent,
 * a number out of range, a leading zero, text that is not JSON), with `out` partly written. At
 * least kIntArrayReadAhead bytes past the array's ']' must be readable; they are read, never used.
 */
bool ParseIntArray(std::string_view text, IntArrayExtent extent, unsigned char* out);

/**
 * The offset of the first of the bytes `a`, `b` and `c` (which may repeat) in `text` at or after
 * `from`, npos where there is none: where a document's next array, string or bracket stands, found
 * in one pass however far it is (the wide way follows IntArraysReadWide).
 */
std::size_t FirstOf(std::string_view text, std::size_t from, char a, char b, char c);

/**
 * The bytes '[' and '{' of `text`, inside strings too: an upper bound of the arrays and objects it
 * opens, counted as fast as the text can be read (the wide way follows IntArraysReadWide).
 */
uint64_t CountOpenings(std::string_view text);

/**
 * True when arrays of integers are read (ParseIntArray) and written (OutDocument) eight entries at
 * a time in 512-bit registers, else one at a time; both give the same answers. It follows the
 * process's one processor switch (ActiveKernelSet): the wide way under AVX-512 where the processor
 * has its byte lanes (KernelSetHasByteLanes), so QUORVANE_KERNELS=portable or avx2 reads one at a time.
 */
bool IntArraysReadWide();

}  // namespace quorvane
