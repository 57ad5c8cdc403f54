// The whole program in a process of its own on a real X server, closed as a window manager closes it
// when the user presses the title bar's close box; the time until the process is gone is measured
// from the parent, so the event loop's end, the window's teardown, the static destructors and the
// system's reclaiming of the memory all count.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/lcg.h"
#include "run/presets.h"
#include "tests/ui/x_close_request.h"
#include "ui/control_panel.h"
#include "ui/desktop_program.h"
#include "ui/dialog_templates.h"
#include "ui/main_window.h"
#include "ui/panes.h"

namespace quorvane {
namespace {

int g_argc = 0;
char** g_argv = nullptr;

enum class Moment {
    Fresh,     // just started, nothing typed
    Shown,     // a long run completed and on show
    Working,   // a long run under its progress dialog
    Replaced,  // a second long run just put on show in place of the first
};

int32_t RunSamples() {
    const char* asked = std::getenv("QUORVANE_CLOSE_SAMPLES");
    return asked != nullptr ? std::atoi(asked) : 10000000;
}

/** Working: long enough in every build to be still dividing when its progress dialog shows. */
int32_t SamplesAt(Moment moment) {
    return moment == Moment::Working ? 4 * RunSamples() : RunSamples();
}

bool ProgressShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWidget* w) { return qobject_cast<QProgressDialog*>(w) != nullptr && w->isVisible(); });
}

void Report(int fd, const MainWindow& frame) {
    const std::string line = std::to_string(frame.winId()) + "\n";
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}

/** Word 3 8 and bounds of the user's own for a run of `samples` samples, as the panel would make them. */
void PrepareRun(MainWindow& frame, int32_t samples) {
    ProgramRandom().Seed(4242);
    AlphabetPane& alphabet = *frame.GetAlphabetPane();
    const QRect client = alphabet.ClientRect();
    for (const int32_t letter : {3, 8}) {
        const int row = (letter - 1) / 7, column = (letter - 1) % 7;
        alphabet.ReleaseAt(
            client.topLeft() + QPoint((2 * column + 1) * client.width() / 14, (2 * row + 1) * client.height() / 6),
            Qt::NoModifier);
    }
    frame.GetControlPanel()->PutBackSettings(10, kParamsAnother, false);
    SeriesTask& task = frame.State().Task;
    // The generator places at most 32768 fragments: a longer run has longer gaps.
    const int32_t tMax = std::max<int32_t>(135, samples / 30000 + 1);
    task.AMid = 115, task.BMid = samples - 155, task.BMax = samples - 20, task.TMin = 40, task.TMax = tMax;
}

/** The program as main() runs it, told once it is at `moment` to write its window's id to `fd`. */
[[noreturn]] void RunChild(Moment moment, int fd) {
    const int status = RunDesktopProgram(g_argc, g_argv, [moment, fd](MainWindow& frame) {
        QTimer::singleShot(0, &frame, [&frame, moment, fd] {
            if (moment == Moment::Fresh) return Report(fd, frame);
            PrepareRun(frame, SamplesAt(moment));
            auto* watch = new QTimer(&frame);
            QObject::connect(watch, &QTimer::timeout, &frame, [&frame, watch, fd] {
                if (!frame.GetControlPanel()->Busy() || !ProgressShown()) return;
                watch->stop();
                Report(fd, frame);
            });
            if (moment == Moment::Working) watch->start(20);
            auto* create = qobject_cast<QAbstractButton*>(frame.GetControlPanel()->Controls().Get(kIdCreate));
            create->click();
            if (moment == Moment::Replaced) create->click();
            // Working: a run that ended before its progress dialog showed says so by an empty line.
            if (moment == Moment::Shown || moment == Moment::Replaced) Report(fd, frame);
            if (moment == Moment::Working && watch->isActive() && write(fd, "\n", 1) != 1) std::_Exit(3);
        });
    });
    std::exit(status);  // as a return from main()
}

struct Closing {
    bool Reported = false;    // the program said it was ready to be closed
    bool Gone = false;        // the process ended within the wait
    int Status = -1;          // its exit status
    double Milliseconds = 0;  // from the close request to its end
};

Closing CloseAt(Moment moment) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        RunChild(moment, pipeFds[1]);
    }
    close(pipeFds[1]);
    Closing result;
    std::string line;
    pollfd ready{pipeFds[0], POLLIN, 0};
    char c = 0;
    // A long run in a debug build takes a while to come to its progress dialog or to its end.
    while (poll(&ready, 1, 300000) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
    close(pipeFds[0]);
    result.Reported = c == '\n' && !line.empty();
    if (!result.Reported) ADD_FAILURE() << (c == '\n' ? "the run ended before its progress dialog showed" : "no word");
    if (result.Reported && testing::SendCloseRequest(std::stoul(line))) {
        const auto asked = std::chrono::steady_clock::now();
        int status = 0;
        while (std::chrono::steady_clock::now() - asked < std::chrono::seconds(20)) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                result.Milliseconds =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
                result.Gone = true;
                result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return result;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return result;
}

class CloseProcessTest : public ::testing::TestWithParam<Moment> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X server (tests/ui/xvfb_run.sh)";
    }
};

TEST_P(CloseProcessTest, ATitleBarCloseEndsTheProcessWithinAFewTenthsOfASecond) {
    const char* names[] = {"just started", "with a long run on show", "during a long run",
                           "just after a second long run replaced the first"};
    const char* name = names[static_cast<int>(GetParam())];
    // A machine busy with other work can hold any process back for a moment: a close over the bound
    // is tried once more, and the program fails only when it is slow both times.
    double fastest = 1e9;
    for (int attempt = 0; attempt < 2 && fastest >= 300.0; ++attempt) {
        const Closing closing = CloseAt(GetParam());
        ASSERT_TRUE(closing.Reported) << "the program did not come to the moment " << name;
        ASSERT_TRUE(closing.Gone) << "the process was still there 20 s after the close, " << name;
        EXPECT_EQ(closing.Status, 0);
        std::cout << "process gone " << closing.Milliseconds << " ms after the close, " << name << " ("
                  << SamplesAt(GetParam()) << " samples)\n";
        fastest = std::min(fastest, closing.Milliseconds);
    }
    EXPECT_LT(fastest, 300.0) << name;
}

INSTANTIATE_TEST_SUITE_P(Moments, CloseProcessTest,
                         ::testing::Values(Moment::Fresh, Moment::Shown, Moment::Working, Moment::Replaced));

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    quorvane::g_argc = argc;
    quorvane::g_argv = argv;
    return RUN_ALL_TESTS();
}
