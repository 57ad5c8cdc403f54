#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A document of this program is mostly one or two long arrays of integers around a few fields.
// Handing all of it to a general parser makes it index every comma and number of those arrays, four
// bytes of fresh memory for each, only to pass over them again. Here the arrays of integers are
// read first, straight from the text, and the parser is given what is left: the document with each
// of them emptied where it stood.
namespace quorvane {

/** A document's text with its arrays of 32-bit integers read and taken out. */
struct LiftedIntArrays {
    struct Array {
        std::size_t At = 0;                ///< offset of its "[]" in Skeleton
        std::vector<std::uint8_t> Packed;  ///< its entries, four bytes each in the machine's order
    };
    /**
     * The text with every lifted array left as "[]"; all else, strings and blanks included, as it
     * was; then `padding` blanks, past its size. Empty when no array was lifted: the text is then
     * its own skeleton.
     */
    std::string Skeleton;
    std::vector<Array> Arrays;  ///< in the order they stand in the text
};

/**
 * Lifts out of `text` every array outside its strings whose entries are all 32-bit integers as
 * JSON writes them (as ParseIntArray reads them), and leaves everything else, valid JSON or not, to
 * the parser of the skeleton: strings are told by their unescaped quotes as a JSON parser tells them,
 * so the skeleton is valid JSON exactly when `text` is, with the same values where they stood.
 * `pricing` is told the bytes an array, and then the skeleton, will take before they are taken
 * (its Charge may throw to stop), and the bytes of an array given back when its entries turn out not
 * to be such integers. At least kIntArrayReadAhead bytes past the end of `text` must be readable.
 * Linear in the text.
 */
struct LiftPricing {
    std::function<void(uint64_t)> Charge;
    std::function<void(uint64_t)> Refund;
};
LiftedIntArrays LiftIntArrays(std::string_view text, std::size_t padding, const LiftPricing& pricing);

/** What LiftIntArrays charges for an array of `count` entries: its packed bytes, twice over, and its record. */
uint64_t LiftedArrayBytes(std::size_t count);

}  // namespace quorvane
