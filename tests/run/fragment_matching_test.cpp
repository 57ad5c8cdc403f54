#include "run/fragment_matching.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

/** The rows as text: "t>e" a hit, "t>-" a miss, "->e" an extra, 0-based. */
std::string Rows(const std::vector<FragmentMatch>& rows) {
    std::string out;
    for (const FragmentMatch& m : rows) {
        if (!out.empty()) out += " ";
        out += (m.True ? std::to_string(*m.True) : "-") + ">" + (m.Estimated ? std::to_string(*m.Estimated) : "-");
    }
    return out;
}

TEST(FragmentMatching, OneToOneNearestFirstWithinTheTolerance) {
    struct Case {
        const char* name;
        std::vector<int32_t> truth;
        std::vector<int32_t> estimate;
        int64_t tolerance;
        const char* rows;
    } const cases[] = {
        {"all exact", {10, 60, 120}, {10, 60, 120}, 0, "0>0 1>1 2>2"},
        {"within the tolerance", {10, 60, 120}, {13, 58, 130}, 5, "0>0 1>1 2>- ->2"},
        // Index pairing would match 60 with 9 and 120 with 60: matching keeps each with its own.
        {"an extra in front", {60, 120}, {9, 60, 121}, 3, "0>1 1>2 ->0"},
        {"more estimated than true", {50}, {10, 20, 48, 53, 90}, 4, "0>2 ->0 ->1 ->3 ->4"},
        {"more true than estimated", {10, 60, 120, 180, 240}, {61, 238}, 5, "0>- 1>0 2>- 3>- 4>1"},
        // Two estimates near one true fragment: the nearer wins, the other is an extra even if it
        // lies within reach of a true fragment already taken.
        {"the nearer of two", {100}, {97, 101}, 5, "0>1 ->0"},
        // One estimate between two true fragments: the nearer true fragment takes it.
        {"between two", {100, 108}, {105}, 5, "0>- 1>0"},
        // Equally near: the earlier true fragment, then the earlier estimate, goes first.
        {"a tie between true fragments", {100, 110}, {105}, 5, "0>0 1>-"},
        {"a tie between estimates", {100}, {96, 104}, 4, "0>0 ->1"},
        // Nearest first, not the most pairs: 30 takes 29 (1 apart), which leaves 25 without one
        // (32 is 7 from it) and 32 an extra.
        {"nearest first", {25, 30}, {29, 32}, 5, "0>- 1>0 ->1"},
        {"nearest first, crossing", {20, 30}, {26}, 6, "0>- 1>0"},
        {"nothing true", {}, {5, 6}, 3, "->0 ->1"},
        {"nothing estimated", {5, 6}, {}, 3, "0>- 1>-"},
        {"negative tolerance", {5}, {5}, -1, "0>- ->0"},
        {"unsorted estimate", {10, 60}, {61, 11}, 2, "0>1 1>0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(MatchFragments(c.truth, c.estimate, c.tolerance)), c.rows) << c.name;
    }
}

}  // namespace
}  // namespace quorvane
