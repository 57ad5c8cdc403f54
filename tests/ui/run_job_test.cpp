/*
 * Drives runs started from the window to three ends (cancelled, stopped by closing the window,
 * finished), then checks when a shown record is let go. The window tests share a fixture whose
 * bounds make a run long, and two of them use its helper to act while the run is still busy. The
 * last test needs no window: it puts records filled with one value into a ProgramState and follows
 * their ownership through shared and weak pointers.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "run/completed_run.h"
#include "run/presets.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "ui/dialog_templates.h"
#include "ui/program_state.h"

namespace quorvane {
namespace {

// A run long enough to be caught working: three million samples of the user's own bounds.
class RunJobTest : public testing::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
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
            // Timeouts keep coming every 10 ms, so the flag is set before the call: if `during`
            // lets events through, a nested timeout cannot enter it again.
            if (!acted && Panel().Busy()) {
                acted = true;
                during();
            }
        });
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
    // A copy, so the later checks compare with the words as they stood before the run. The type is
    // qualified because the fixture's Dictionary() hides its name here.
    const quorvane::Dictionary before = Dictionary().Dict;
    bool disabled = false;
    const std::vector<std::string> messages = CreateAndThen([&] {
        // Read before the cancel, because the panel is expected to be enabled again once the run
        // has stopped.
        disabled = !Panel().isEnabled() && !Alphabet().isEnabled() && !frame->menuBar()->isEnabled();
        Panel().CancelRun();
    });
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(disabled) << "the run's inputs are disabled while it works";
    EXPECT_TRUE(Panel().isEnabled());
    EXPECT_FALSE(Panel().Busy());
    EXPECT_EQ(TaskGeometry::Of(Task()), geometry);
    EXPECT_EQ(Task().Pattern, nullptr);
    // An equal state means the next run draws the same numbers as if the cancelled one had never
    // started.
    EXPECT_EQ(ProgramRandom().State(), state);
    EXPECT_EQ(Dictionary().Dict.WordOpen, before.WordOpen);
    EXPECT_EQ(Dictionary().Dict.WordAt(1).Length, before.WordAt(1).Length);
    EXPECT_EQ(frame->ShownRun(), nullptr);
    EXPECT_TRUE(Alphabet().isVisible()) << "still the selection view";
}

TEST_F(RunJobTest, ClosingTheWindowCancelsTheRunAndThenCloses) {
    // Becomes null when the window is destroyed, which the plain `frame` pointer cannot show.
    QPointer<MainWindow> watch(frame);
    CreateAndThen([&] { EXPECT_FALSE(frame->close()) << "the window waits for the run to stop"; });
    for (int i = 0; i < 50 && !watch.isNull(); ++i) {
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletions pending, so they are delivered explicitly; the
        // loop gives up after 50 rounds if the window survives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(watch.isNull());
    frame = nullptr;  // deleted on close
}

TEST_F(RunJobTest, ARunLeftAloneCompletesAndIsShown) {
    SeriesTask& task = Task();
    // BMax - BMid stays 135, equal to TMax as in SetUp; only the length shrinks, with BMax 19980
    // giving the 20000 samples expected below.
    task.BMid = 19845, task.BMax = 19980;
    auto* create = qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdCreate));
    EXPECT_TRUE(testing::MessagesDuring([&] { create->click(); }).empty());
    ASSERT_NE(frame->ShownRun(), nullptr);
    EXPECT_EQ(frame->ShownRun()->Task.N, 20000);
    EXPECT_EQ(frame->ShownRun()->Seed, 4242u);
    EXPECT_EQ(Task().N, 20000) << "the run's task was handed back";
}

/** A record of n samples, each of its sequences all `value`: long enough to span many pages. */
std::shared_ptr<CompletedRun> FilledRecord(int32_t n, int32_t value) {
    auto run = std::make_shared<CompletedRun>();
    run->Task.N = n;
    SeriesTask& task = run->Task;
    // The casts give the braced list a single element type, Signal*, without which the loop would
    // not compile.
    for (Signal* signal : {static_cast<Signal*>(&task.Unobservable), &task.Observable, &task.Noise,
                           static_cast<Signal*>(&task.Estimation)}) {
        signal->Length = n;
        signal->Samples.assign(static_cast<std::size_t>(n), value);
    }
    return run;
}

// Compares values only: an empty sequence passes too.
bool AllAre(const CompletedRun& run, int32_t value) {
    const auto same = [value](const Signal& s) {
        return std::all_of(s.Samples.begin(), s.Samples.end(), [value](int32_t v) { return v == value; });
    };
    return same(run.Task.Unobservable) && same(run.Task.Observable) && same(run.Task.Noise) &&
           same(run.Task.Estimation);
}

// A record put out of show is freed off the window's thread; one that someone still holds (a save
// reading it) keeps every sample, whichever way it left the show.
TEST(ProgramStateTest, ARecordNoLongerShownIsFreedUnlessStillHeld) {
    constexpr int32_t kSamples = 1 << 22;
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "ReplaceShownRun" : "ShowRun");
        const auto put = [replaced](ProgramState& state, std::shared_ptr<const CompletedRun> run) {
            replaced ? state.ReplaceShownRun(std::move(run)) : state.ShowRun(std::move(run));
        };
        // Declared outside the inner block, as is `held`, so both can be examined after the state
        // is destroyed.
        std::weak_ptr<const CompletedRun> alone;
        const std::shared_ptr<const CompletedRun> held = FilledRecord(kSamples, 7);
        {
            ProgramState state;
            put(state, held);
            put(state, FilledRecord(10, 1));
            // One owner is left, the test's own pointer, once the second put has displaced the
            // record.
            EXPECT_EQ(held.use_count(), 1) << "the state let go of it";
            std::shared_ptr<CompletedRun> mine = FilledRecord(kSamples, 5);
            alone = mine;
            // Moved, not copied, so the test keeps only the weak pointer and cannot itself keep
            // the record alive.
            put(state, std::move(mine));
            put(state, FilledRecord(10, 2));
            ASSERT_EQ(state.ShownRun()->Task.N, 10);
        }  // the state waits for what it was freeing
        EXPECT_TRUE(alone.expired());
        EXPECT_TRUE(AllAre(*held, 7));
    }
}

}  // namespace
}  // namespace quorvane
