#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "run/presets.h"
#include "run/priced_certainty.h"
#include "tests/support/frame_fixture.h"
#include "tests/ui/x_close_request.h"
#include "ui/dialog_templates.h"
#include "ui/run_commands.h"

namespace quorvane {
namespace {

bool ProgressShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWidget* w) { return qobject_cast<QProgressDialog*>(w) != nullptr && w->isVisible(); });
}

// The program on a real X server: what the window system itself sends, not only what Qt's calls do.
class DisplayTest : public testing::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs an X server (tests/ui/xvfb_run.sh)";
        }
    }

    /** Word 3 8 and bounds of the user's own for a sequence of `samples` samples. */
    void PrepareRun(int32_t samples) {
        ProgramRandom().Seed(4242);
        TypeWord({3, 8});
        Panel().PutBackSettings(10, kParamsAnother, false);
        SeriesTask& task = Task();
        // The generator places at most 32768 fragments: a longer run has longer gaps.
        const int32_t tMax = std::max<int32_t>(135, samples / 30000 + 1);
        task.AMid = 115, task.BMid = samples - 155, task.BMax = samples - 20, task.TMin = 40, task.TMax = tMax;
    }

    void PressCreate() { qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdCreate))->click(); }

    /** View's Zoom In, Zoom Out, Show All, Pan Left and Pan Right (0 to 4), as the menu triggers them. */
    std::function<void()> View(std::size_t action) {
        return [this, action] { frame->NavigationActions().at(action)->trigger(); };
    }

    /** The run's length QUORVANE_FREEZE_SAMPLES asks for, else `otherwise`. */
    static int32_t FreezeSamples(int32_t otherwise) {
        const char* asked = std::getenv("QUORVANE_FREEZE_SAMPLES");
        return asked != nullptr ? std::atoi(asked) : otherwise;
    }
};

/** A step of a probe: what the user does, by name. */
struct Phase {
    const char* name;
    std::function<void()> step;
};

TEST_F(DisplayTest, ACloseFromTheWindowManagerDuringARunCancelsItAndClosesWithinASecond) {
    // Long enough that the run is still working when its progress dialog shows, in every build.
    PrepareRun(10000000);
    QPointer<MainWindow> watch(frame);
    QElapsedTimer sinceRequest;
    QTimer poll;
    // Once the progress dialog stands over the window, as the user sees it working.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (sinceRequest.isValid() || !Panel().Busy() || !ProgressShown()) return;
        ASSERT_TRUE(testing::SendCloseRequest(frame->winId()));
        sinceRequest.start();
    });
    poll.start(20);
    PressCreate();
    poll.stop();
    ASSERT_TRUE(sinceRequest.isValid()) << "the run ended before its progress dialog showed";
    while (!watch.isNull() && sinceRequest.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(watch.isNull()) << "the window is still open";
    EXPECT_LT(sinceRequest.elapsed(), 1000);
    if (watch.isNull()) frame = nullptr;  // deleted on close
}

/** The longest silences of the window's event loop in one step, split where a run was put on show. */
struct Silences {
    int64_t Working = 0;   // until the run's end: the work under its progress dialog
    int64_t HandOver = 0;  // the stretch the run was shown in, cut where the window had taken it
    int64_t Shown = 0;     // afterwards: the first paint of what was shown, and whatever follows
    bool RunShown = false;
    int64_t Longest() const { return std::max({Working, HandOver, Shown}); }
};

/**
 * The times, in milliseconds, the window's event loop went without serving a 10 ms timer while
 * `step` ran and in the 300 ms after it, when the first paint of what it showed happens.
 */
Silences SilencesOf(ProgramState& state, const std::function<void()>& step) {
    QElapsedTimer clock;
    clock.start();
    int64_t last = 0;
    Silences found;
    const auto tick = [&] {
        const int64_t now = clock.elapsed();
        int64_t& longest = found.RunShown ? found.Shown : found.Working;
        longest = std::max(longest, now - last);
        last = now;
    };
    // Connected after the window's own handlers, so it runs once they have taken the run.
    const QMetaObject::Connection shown = QObject::connect(&state, &ProgramState::RunShown, [&] {
        const int64_t now = clock.elapsed();
        found.HandOver = std::max(found.HandOver, now - last);
        last = now;
        found.RunShown = true;
    });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start(10);
    step();
    QTest::qWait(300);
    tick();
    QObject::disconnect(shown);
    return found;
}

// The figures go to the standard output; the bound is only there to catch a window that freezes
// outright. QUORVANE_FREEZE_SAMPLES sets the run's length (2,000,000 unless given).
TEST_F(DisplayTest, TheWindowKeepsAnsweringAroundALargeRun) {
    const int32_t samples = FreezeSamples(2000000);
    ASSERT_GT(samples, 1000);
    PrepareRun(samples);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.json"));
    const Phase phases[] = {
        {"Create", [&] { PressCreate(); }},
        {"Zoom In", View(0)},
        {"Zoom In again", View(0)},
        {"Zoom In a third time", View(0)},
        {"Pan Left", View(3)},
        {"Pan Right", View(4)},
        {"Zoom Out", View(1)},
        {"Show All", View(2)},
        {"Create with a large run shown", [&] { PressCreate(); }},
        {"Save Experiment", [&] { EXPECT_EQ(frame->Commands()->Experiments().SaveExperiment(path), QString()); }},
        {"Open Experiment", [&] { EXPECT_EQ(frame->Commands()->Experiments().OpenExperiment(path), QString()); }},
    };
    for (const Phase& phase : phases) {
        const Silences silence = SilencesOf(frame->State(), phase.step);
        std::cout << "longest silence, " << phase.name << " of " << samples << " samples: " << silence.Longest()
                  << " ms";
        if (silence.RunShown) {
            std::cout << " (working " << silence.Working << ", handing over " << silence.HandOver
                      << ", first paint and after " << silence.Shown << ")";
        }
        std::cout << "\n";
        EXPECT_LT(silence.Longest(), 2000) << phase.name;
        ASSERT_NE(frame->ShownRun(), nullptr);
        EXPECT_EQ(frame->ShownRun()->Task.N, samples);
    }
}

// The same probe with the certainty strip on: every zoom repaints the strip from the block extremes
// made on the worker. QUORVANE_FREEZE_SAMPLES sets the run's length (1,000,000 unless given).
TEST_F(DisplayTest, TheWindowKeepsAnsweringWithTheCertaintyStripOn) {
    const int32_t samples = FreezeSamples(1000000);
    ASSERT_GT(samples, 1000);
    PrepareRun(samples);
    frame->State().Certainty = CertaintyChoice::Always;
    const Phase phases[] = {
        {"Create", [&] { PressCreate(); }},
        {"Zoom In", View(0)},
        {"Zoom In again", View(0)},
        {"Zoom In a third time", View(0)},
        {"Pan Left", View(3)},
        {"Zoom Out", View(1)},
        {"Show All", View(2)},
    };
    for (const Phase& phase : phases) {
        const Silences silence = SilencesOf(frame->State(), phase.step);
        std::cout << "longest silence with the strip, " << phase.name << " of " << samples
                  << " samples: " << silence.Longest() << " ms\n";
        ASSERT_NE(frame->ShownRun(), nullptr);
        ASSERT_TRUE(frame->ShownRun()->Certainty.has_value()) << frame->ShownRun()->CertaintyNote;
        // Generous: a window that freezes outright fails; the figures are the note's.
        EXPECT_LT(silence.Longest(), 2000) << phase.name;
    }
}

}  // namespace
}  // namespace quorvane
