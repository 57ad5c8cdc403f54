/*
 * Matches two lists of fragment positions greedily. An index of the estimates, sorted by position,
 * yields the pairs within the tolerance; these are sorted by distance and accepted while both ends
 * are still free. The rows follow the order of the input lists, not the order of matching, and
 * their indices refer to those lists, which are never reordered.
 */
#include "run/fragment_matching.h"

#include <algorithm>
#include <tuple>

namespace quorvane {

std::vector<FragmentMatch> MatchFragments(const std::vector<int32_t>& truePositions,
                                          const std::vector<int32_t>& estimatedPositions, int64_t tolerance) {
    struct Pair {
        int64_t Distance;
        std::size_t True;
        std::size_t Estimated;
    };
    std::vector<Pair> pairs;
    if (tolerance >= 0) {
        // Sorted by position, each true fragment meets only the estimates within its reach.
        std::vector<std::size_t> order(estimatedPositions.size());
        for (std::size_t e = 0; e < order.size(); ++e) order[e] = e;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return std::tie(estimatedPositions[a], a) < std::tie(estimatedPositions[b], b);
        });
        for (std::size_t t = 0; t < truePositions.size(); ++t) {
            const int64_t p = truePositions[t];
            auto it = std::lower_bound(order.begin(), order.end(), p - tolerance,
                                       [&](std::size_t e, int64_t v) { return estimatedPositions[e] < v; });
            for (; it != order.end() && estimatedPositions[*it] <= p + tolerance; ++it) {
                const int64_t d = estimatedPositions[*it] - p;
                pairs.push_back({d < 0 ? -d : d, t, *it});
            }
        }
    }
    // Each pair of indices occurs once, so no two entries compare equal and the unstable sort
    // still gives one fixed order.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return std::tie(a.Distance, a.True, a.Estimated) < std::tie(b.Distance, b.True, b.Estimated);
    });
    std::vector<std::optional<std::size_t>> matchOfTrue(truePositions.size());
    std::vector<bool> taken(estimatedPositions.size(), false);
    // Nearest first need not give the most matches: with true {10, 13}, estimated {12, 16} and
    // tolerance 3, 13 takes 12 at distance 1, so 10 becomes a miss and 16 an extra.
    for (const Pair& pair : pairs) {
        if (matchOfTrue[pair.True] || taken[pair.Estimated]) continue;
        matchOfTrue[pair.True] = pair.Estimated;
        taken[pair.Estimated] = true;
    }
    std::vector<FragmentMatch> rows;
    rows.reserve(truePositions.size() + estimatedPositions.size());
    for (std::size_t t = 0; t < truePositions.size(); ++t) rows.push_back({t, matchOfTrue[t]});
    for (std::size_t e = 0; e < estimatedPositions.size(); ++e) {
        if (!taken[e]) rows.push_back({std::nullopt, e});
    }
    return rows;
}

}  // namespace quorvane
