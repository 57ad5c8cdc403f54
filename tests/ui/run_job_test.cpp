/*
 * Presses the panel's Create button and checks the three ways a run can end: cancelled midway,
 * stopped because the window is closing, or completed and shown. The fixture sets up a task long
 * enough for a timer to catch the run working, and CreateAndThen lets a test act at that moment,
 * before the click has returned. The later checks read what the run left in the window, so the
 * test whose window is deleted must clear `frame` itself.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include "run/presets.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "ui/dialog_templates.h"

namespace quorvane {
namespace {

// A run long enough to be caught working: three million samples of the user's own bounds.
class RunJobTest : public testing::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The completed run is expected to report this same seed.
        ProgramRandom().Seed(4242);
        TypeWord({3, 8});
        Panel().PutBackSettings(10, kParamsAnother, false);
        SeriesTask& task = Task();
        task.AMid = 115, task.BMid = 2999845, task.BMax = 2999980, task.TMin = 40, task.TMax = 135;
    }

    /** Presses Create and, once the run has begun working, calls `during` from the window's thread. */
    std::vector<std::string> CreateAndThen(const std::function<void()>& during) {
        QTimer watch;
        bool acted = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!acted && Panel().Busy()) {
                // Set before the call, so a tick that arrives while `during` handles events cannot
                // call it again.
                acted = true;
                during();
            }
        });
        // Started before the click, because the click does not return until the run has ended;
        // only events handled in between can reach `during`.
        watch.start(10);
        auto* create = qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdCreate));
        std::vector<std::string> messages = testing::MessagesDuring([&] { create->click(); });
        EXPECT_TRUE(acted) << "the run ended before it could be caught working";
        return messages;
    }
};

TEST_F(RunJobTest, CancelLeavesTheTaskTheShownRunAndTheDictionaryAsTheyWere) {
    const TaskGeometry geometry = TaskGeometry::Of(Task());
    const uint32_t state = ProgramRandom().State();
    const quorvane::Dictionary before = Dictionary().Dict;
    bool disabled = false;
    const std::vector<std::string> messages = CreateAndThen([&] {
        disabled = !Panel().isEnabled() && !Alphabet().isEnabled() && !frame->menuBar()->isEnabled();
        Panel().CancelRun();
    });
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(disabled) << "the run's inputs are disabled while it works";
    EXPECT_TRUE(Panel().isEnabled());
    EXPECT_FALSE(Panel().Busy());
    EXPECT_EQ(TaskGeometry::Of(Task()), geometry);
    EXPECT_EQ(Task().Pattern, nullptr);
    EXPECT_EQ(ProgramRandom().State(), state);
    EXPECT_EQ(Dictionary().Dict.WordOpen, before.WordOpen);
    EXPECT_EQ(Dictionary().Dict.WordAt(1).Length, before.WordAt(1).Length);
    EXPECT_EQ(frame->ShownRun(), nullptr);
    EXPECT_TRUE(Alphabet().isVisible()) << "still the selection view";
}

TEST_F(RunJobTest, ClosingTheWindowCancelsTheRunAndThenCloses) {
    QPointer<MainWindow> watch(frame);
    CreateAndThen([&] { EXPECT_FALSE(frame->close()) << "the window waits for the run to stop"; });
    // A deferred deletion needs the explicit DeferredDelete call, as no event loop runs around the
    // test body. The 50 rounds are a limit, so a window that stays fails the check below instead
    // of hanging.
    for (int i = 0; i < 50 && !watch.isNull(); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(watch.isNull());
    frame = nullptr;  // deleted on close
}

TEST_F(RunJobTest, ARunLeftAloneCompletesAndIsShown) {
    SeriesTask& task = Task();
    task.BMid = 19845, task.BMax = 19980;
    auto* create = qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdCreate));
    EXPECT_TRUE(testing::MessagesDuring([&] { create->click(); }).empty());
    ASSERT_NE(frame->ShownRun(), nullptr);
    EXPECT_EQ(frame->ShownRun()->Task.N, 20000);
    EXPECT_EQ(frame->ShownRun()->Seed, 4242u);
    EXPECT_EQ(Task().N, 20000) << "the run's task was handed back";
}

}  // namespace
}  // namespace quorvane
