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

    /** Word 3 8 and bounds of the user's own for a sequence of `samples` samples, fragments at most `tMax` apart. */
    void PrepareRun(int32_t samples, int32_t tMax = 135) {
        ProgramRandom().Seed(4242);
        TypeWord({3, 8});
        Panel().PutBackSettings(10, kParamsAnother, false);
        SeriesTask& task = Task();
        task.AMid = 115, task.BMid = samples - 155, task.BMax = samples - 20, task.TMin = 40, task.TMax = tMax;
    }

    void PressCreate() { qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdCreate))->click(); }
};

TEST_F(DisplayTest, ACloseFromTheWindowManagerDuringARunCancelsItAndClosesWithinASecond) {
    // Long enough that the run is still working when its progress dialog shows, in every build:
    // wider bounds keep its fragments within what the generator places.
    PrepareRun(10000000, 400);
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

/**
 * The longest time, in milliseconds, the window's event loop went without serving a 10 ms timer
 * while `step` ran and in the 300 ms after it, when the first paint of what it showed happens.
 */
int64_t LongestSilenceMs(const std::function<void()>& step) {
    QElapsedTimer clock;
    clock.start();
    int64_t last = 0, longest = 0;
    const auto tick = [&] {
        const int64_t now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start(10);
    step();
    QTest::qWait(300);
    tick();
    return longest;
}

// The figures go to the standard output; the bound is only there to catch a window that freezes
// outright. QUORVANE_FREEZE_SAMPLES sets the run's length (2,000,000 unless given).
TEST_F(DisplayTest, TheWindowKeepsAnsweringAroundALargeRun) {
    const char* asked = std::getenv("QUORVANE_FREEZE_SAMPLES");
    const int32_t samples = asked != nullptr ? std::atoi(asked) : 2000000;
    ASSERT_GT(samples, 1000);
    PrepareRun(samples);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.json"));
    struct Phase {
        const char* name;
        std::function<void()> step;
    };
    const Phase phases[] = {
        {"Create", [&] { PressCreate(); }},
        {"Create with a large run shown", [&] { PressCreate(); }},
        {"Save Experiment", [&] { EXPECT_EQ(frame->Commands()->SaveExperiment(path), QString()); }},
        {"Open Experiment", [&] { EXPECT_EQ(frame->Commands()->OpenExperiment(path), QString()); }},
    };
    for (const Phase& phase : phases) {
        const int64_t silence = LongestSilenceMs(phase.step);
        std::cout << "longest silence, " << phase.name << " of " << samples << " samples: " << silence << " ms\n";
        EXPECT_LT(silence, 2000) << phase.name;
        ASSERT_NE(frame->ShownRun(), nullptr);
        EXPECT_EQ(frame->ShownRun()->Task.N, samples);
    }
}

}  // namespace
}  // namespace quorvane
