#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {

/**
 * One row of a true arrangement laid against an estimated one: a true fragment and the estimated
 * fragment matched to it (a hit), a true fragment without one (a miss), or an estimated fragment
 * matched to none (an extra). Indices are 0-based into the position lists given.
 */
struct FragmentMatch {
    std::optional<std::size_t> True;
    std::optional<std::size_t> Estimated;
    friend bool operator==(const FragmentMatch&, const FragmentMatch&) = default;
};

/**
 * The estimated positions matched one to one to the true ones within `tolerance`, nearest pairs
 * first: of all pairs |estimated - true| <= tolerance, the closest is matched and both its
 * fragments leave, and so on; of pairs equally close the one with the earlier true fragment, then
 * the earlier estimated one, goes first. Rows: every true fragment in order (with its match or
 * none), then the estimated fragments matched to none, in order. Both lists ascending or not,
 * any length; a negative tolerance matches nothing.
 */
std::vector<FragmentMatch> MatchFragments(const std::vector<int32_t>& truePositions,
                                          const std::vector<int32_t>& estimatedPositions, int64_t tolerance);

}  // namespace quorvane
