#include "run/priced_certainty.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/recognize.h"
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

// A run whose word was read shows the certainty over its open word, priced as such: with the
// letters' margins, the same figures RecognizeCertainty gives, and a note in place of figures
// that would not fit.
TEST(PricedCertainty, ARecognizedRunShowsTheCertaintyOfItsOpenWord) {
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known ? "known" : "unknown");
        SeriesTask task = testing::CompletedRun({3, 11}, known, 20, "200 (Standard)", 5);
        const OpenWord open{OpenWord::Form::Free, 0, 50, {3, 7, 11}};
        std::vector<int32_t> letters;
        ASSERT_EQ(CheckOpenWord(open, task.Alphabet->LetterCount, letters), "");
        const Recognition read = Recognize(task, known, open, letters);
        const ReadWord word{&open, &read};
        const PricedCertaintyResult shown = PricedCertainty(task, known, read.Cost, uint64_t{1} << 30, nullptr, word);
        ASSERT_TRUE(shown.Figures);
        const Certainty expected = RecognizeCertainty(task, known, open, letters, read, kDefaultCertaintyCounts);
        EXPECT_TRUE(Same(shown.Figures, expected));
        EXPECT_EQ(shown.Figures->LetterMargins, expected.LetterMargins);
        ASSERT_TRUE(shown.Figures->LetterMargins);
        EXPECT_EQ(shown.Figures->LetterMargins->size(), read.FragmentLetters.size());
        const PricedCertaintyResult tight = PricedCertainty(task, known, read.Cost, 1, nullptr, word);
        EXPECT_FALSE(tight.Figures);
        EXPECT_NE(tight.Note.find("No certainty"), std::string::npos) << tight.Note;
    }
}

}  // namespace
}  // namespace quorvane
