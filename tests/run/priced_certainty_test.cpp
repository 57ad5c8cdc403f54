#include "run/priced_certainty.h"

#include <gtest/gtest.h>

#include <optional>

#include "algorithms/certainty.h"
#include "tests/support/completed_run.h"

namespace quorvane {
namespace {

// The figures alike: counts, profile and margins.
bool Same(const std::optional<Certainty>& a, const std::optional<Certainty>& b) {
    if (!a || !b) return !a && !b;
    return a->CostByCount == b->CostByCount && a->Profile == b->Profile && a->Margins == b->Margins;
}

// Every way of running takes its certainty from one step: one the run worked out itself is kept,
// else the choice and the run's length decide whether PricedCertainty works one out.
TEST(CertaintyToShow, AGivenCertaintyIsKeptElseTheChoiceDecides) {
    const SeriesTask task = testing::CompletedRun({3, 11}, false, 20, "200 (Standard)", 5);
    const std::optional<int64_t> cost = 0;
    const PricedCertaintyResult worked = PricedCertainty(task, false, cost, uint64_t{1} << 30);
    ASSERT_TRUE(worked.Figures);
    Certainty marked = *worked.Figures;
    marked.Margins.assign(marked.Margins.size() + 1, -1);
    const struct {
        const char* Name;
        CertaintyChoice Choice;
        std::optional<Certainty> Given;
        std::optional<Certainty> Expected;
    } cases[] = {
        {"given, never asked", CertaintyChoice::Never, marked, marked},
        {"given, asked", CertaintyChoice::Always, marked, marked},
        {"never", CertaintyChoice::Never, std::nullopt, std::nullopt},
        {"by length, a short run", CertaintyChoice::ByLength, std::nullopt, worked.Figures},
        {"always", CertaintyChoice::Always, std::nullopt, worked.Figures},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const PricedCertaintyResult shown =
            CertaintyToShow(task, false, cost, c.Choice, uint64_t{1} << 30, nullptr, c.Given);
        EXPECT_TRUE(Same(shown.Figures, c.Expected));
        CompletedRun record;
        KeepCertainty(record, shown);
        EXPECT_TRUE(Same(record.Certainty, c.Expected));
        EXPECT_EQ(record.CertaintyNote, shown.Note);
    }
}

}  // namespace
}  // namespace quorvane
