// The certainty in the window: the strip under the results and the count's line in the summary,
// worked out with the run for sequences up to a million samples, and for longer ones only once
// View > Certainty Strip asks for it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/presets.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "ui/dialog_templates.h"
#include "ui/paint/summary_picture.h"
#include "ui/run_commands.h"

namespace quorvane {
namespace {

class CertaintyStripTest : public testing::FrameTest {
protected:
    void Create() {
        auto* create = qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdCreate));
        EXPECT_EQ(testing::MessagesDuring([&] { create->click(); }), std::vector<std::string>{});
        QApplication::processEvents();
    }
    void Toggle() {
        EXPECT_EQ(testing::MessagesDuring([&] { frame->CertaintyToggle()->trigger(); }), std::vector<std::string>{});
        QApplication::processEvents();
    }
    bool StripShown() const { return frame->GetCertaintyPane()->isVisible(); }
    std::string LastFact() const { return RunFactLines(*frame->ShownRun()).back(); }
};

TEST_F(CertaintyStripTest, TheStripTurnedOnShowsUnderTheResultsWithTheCountInTheSummaryUntilTurnedOff) {
    TypeWord({3, 8});
    Create();
    ASSERT_NE(frame->ShownRun(), nullptr);
    // Off until asked for: the window keeps its own layout, the results their whole place.
    EXPECT_FALSE(frame->ShownRun()->CertaintyAsked());
    EXPECT_FALSE(StripShown());
    EXPECT_FALSE(frame->CertaintyToggle()->isChecked());
    const int wholeHeight = frame->GetResultsPane()->geometry().height();
    Toggle();
    // Held here: the toggles below put other records of the run in its place.
    const std::shared_ptr<const CompletedRun> first = frame->ShownRun();
    const CompletedRun& run = *first;
    ASSERT_TRUE(run.Certainty.has_value());
    EXPECT_EQ(run.Certainty->Profile.size(), static_cast<std::size_t>(run.Task.N - run.Task.FragLen + 1));
    EXPECT_TRUE(StripShown());
    EXPECT_TRUE(frame->CertaintyToggle()->isChecked());
    const QRect results = frame->GetResultsPane()->geometry();
    const QRect strip = frame->GetCertaintyPane()->geometry();
    EXPECT_EQ(strip.left(), results.left());
    EXPECT_EQ(strip.width(), results.width());
    EXPECT_GT(strip.top(), results.bottom()) << "the strip has a place of its own under the results";
    EXPECT_EQ(LastFact().rfind("Count " + std::to_string(run.Task.Estimation.FragCount) + ";", 0), 0u) << LastFact();

    Toggle();
    EXPECT_FALSE(StripShown());
    EXPECT_FALSE(frame->ShownRun()->Certainty.has_value());
    EXPECT_EQ(LastFact().rfind("Count", 0), std::string::npos);
    EXPECT_EQ(frame->GetResultsPane()->geometry().height(), strip.bottom() - results.top() + 1)
        << "the results take their whole place again";
    EXPECT_EQ(frame->GetResultsPane()->geometry().height(), wholeHeight);

    Toggle();
    EXPECT_TRUE(StripShown());
    ASSERT_TRUE(frame->ShownRun()->Certainty.has_value());
    EXPECT_EQ(frame->ShownRun()->Certainty->Margins, run.Certainty->Margins) << "worked out again, the same";
}

// A run that reads its word has the strip too: the figures over its open word, with the letters'
// margins, worked out for the run on show when the strip is turned on, and with each run after.
TEST_F(CertaintyStripTest, ARunThatReadsItsWordShowsTheStripOfItsOpenWord) {
    TypeWord({3, 8});
    frame->State().Recognize = OpenWord{OpenWord::Form::Free, 0, 200, {3, 8, 12}};
    const auto check = [](const CompletedRun& run) {
        ASSERT_TRUE(run.Recognized.has_value());
        ASSERT_TRUE(run.Certainty.has_value());
        ASSERT_TRUE(run.Certainty->LetterMargins.has_value());
        EXPECT_EQ(run.Certainty->LetterMargins->size(), run.Recognized->FragmentLetters.size());
        ASSERT_EQ(run.Certainty->Profile.size(), static_cast<std::size_t>(run.Task.N - run.Task.FragLen + 1));
        // The answer itself is the least through each of its positions.
        for (int32_t i = 1; i <= run.Task.Estimation.FragCount; ++i) {
            const int32_t p = run.Task.Estimation.Pos[static_cast<std::size_t>(i)];
            EXPECT_EQ(run.Certainty->Profile[static_cast<std::size_t>(p)], *run.Cost) << "fragment " << i;
        }
    };
    Create();
    ASSERT_NE(frame->ShownRun(), nullptr);
    EXPECT_FALSE(frame->ShownRun()->CertaintyAsked());
    Toggle();
    EXPECT_TRUE(StripShown());
    check(*frame->ShownRun());
    Create();
    EXPECT_TRUE(StripShown());
    check(*frame->ShownRun());
}

// A million and twenty samples: the run has no certainty until it is asked for; then, with too
// little memory for it, the strip says so with the figure and the run stays shown.
TEST_F(CertaintyStripTest, ALongRunHasNoStripUntilToggledAndARefusalIsShownInIt) {
    TypeWord({3});
    Panel().PutBackSettings(10, kParamsAnother, false);
    SeriesTask& task = frame->State().Task;
    task.AMid = 115, task.BMid = 999865, task.BMax = 1000000, task.TMin = 40, task.TMax = 135;
    Create();
    ASSERT_NE(frame->ShownRun(), nullptr);
    ASSERT_GT(frame->ShownRun()->Task.N, kLongestCertainByDefault);
    EXPECT_FALSE(frame->ShownRun()->CertaintyAsked());
    EXPECT_FALSE(StripShown());
    EXPECT_FALSE(frame->CertaintyToggle()->isChecked());

    const std::shared_ptr<const CompletedRun> before = frame->ShownRun();
    ::setenv("QUORVANE_MEMORY_BUDGET_MIB", "1", 1);
    Toggle();
    ::unsetenv("QUORVANE_MEMORY_BUDGET_MIB");
    EXPECT_TRUE(StripShown());
    EXPECT_TRUE(frame->CertaintyToggle()->isChecked());
    const CompletedRun& shown = *frame->ShownRun();
    EXPECT_FALSE(shown.Certainty.has_value());
    EXPECT_EQ(shown.CertaintyNote.rfind("No certainty: it needs about ", 0), 0u) << shown.CertaintyNote;
    EXPECT_NE(shown.CertaintyNote.find("at most 1 MiB may be used"), std::string::npos) << shown.CertaintyNote;
    EXPECT_EQ(shown.Task.Estimation.Pos, before->Task.Estimation.Pos) << "the run itself is still shown";
}

// The check mark says what the next run draws, whatever the run opened had: an experiment saved
// without its strip leaves the mark on, and the next Create draws one, and the other way round.
TEST_F(CertaintyStripTest, TheMarkSaysWhatTheNextRunDrawsAfterOpenExperiment) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TypeWord({3, 8});
    Create();
    ASSERT_FALSE(frame->ShownRun()->CertaintyAsked());
    const QString plain = dir.filePath("plain.json");
    ASSERT_EQ(frame->Commands()->Experiments().SaveExperiment(plain), QString());
    Toggle();
    const QString certain = dir.filePath("certain.json");
    ASSERT_EQ(frame->Commands()->Experiments().SaveExperiment(certain), QString());
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        if (frame->CertaintyToggle()->isChecked() != on) Toggle();
        ASSERT_EQ(frame->Commands()->Experiments().OpenExperiment(on ? plain : certain), QString());
        QApplication::processEvents();
        EXPECT_EQ(frame->CertaintyToggle()->isChecked(), on) << "opening a run leaves the mark";
        Create();
        EXPECT_EQ(frame->ShownRun()->CertaintyAsked(), on);
        EXPECT_EQ(StripShown(), on);
        EXPECT_EQ(frame->CertaintyToggle()->isChecked(), on);
    }
}

}  // namespace
}  // namespace quorvane
