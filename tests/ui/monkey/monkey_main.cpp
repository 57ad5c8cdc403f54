// The desktop program under random input: starts it on the X server of $DISPLAY, sends seeded
// random clicks, drags, wheel turns, keys and typed texts to whatever windows it shows (the main
// window, its dialogs, menus and message boxes), and fails when the program dies (a crash, a
// sanitizer's report, an unexpected exit status) or when its event loop leaves a ping unanswered
// for longer than the limit. A clean exit (File > Exit reached at random) restarts the program and
// is counted. File dialogs are closed as soon as they show, so nothing is written by chance
// outside the working folder the caller provides.
//
// quorvane_monkey --program P --log PROGRAM_LOG --steps STEPS_LOG [--seed N] [--seconds S]
//                 [--freeze-ms MS] [--replay STEPS_LOG]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/ui/monkey/monkey_actions.h"
#include "tests/ui/monkey/x_session.h"

extern char** environ;

namespace quorvane::monkey {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kMainCaptionStart = "Обнаружение фрагментов";
// Titles of the file dialogs the program opens: each is closed as soon as it shows.
constexpr const char* kFileDialogTitles[] = {"Open ", "Save ", "Export "};

struct Options {
    std::string Program, ProgramLog, StepsLog, Replay;
    uint64_t Seed = 1;
    double Seconds = 60;
    int FreezeMs = 5000;
};

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool IsFileDialog(const ShownWindow& w) {
    if (w.Popup) return false;
    for (const char* start : kFileDialogTitles) {
        if (w.Title.rfind(start, 0) == 0) return true;
    }
    return false;
}

/** Texts a sanitizer prints when it finds a fault; any of them fails the run. */
std::optional<std::string> SanitizerReport(const std::string& logPath) {
    std::ifstream log(logPath);
    std::string line;
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                             "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer", "SUMMARY: AddressSanitizer"}) {
        log.clear();
        log.seekg(0);
        while (std::getline(log, line)) {
            if (line.find(mark) != std::string::npos) return line;
        }
    }
    return std::nullopt;
}

class Monkey {
public:
    Monkey(Options options, XSession& x) : m_o(std::move(options)), m_x(x), m_source(m_o.Seed) {}
    int Run();

private:
    bool Start();
    /** Ends the run with a message, the last steps and the program's log; returns the exit status. */
    int Fail(const std::string& why);
    /** After the program went away: true when it was a clean exit and it has been started again. */
    bool Restarted(int status);
    std::optional<Step> NextStep(const std::vector<ShownWindow>& shown, std::string& target);
    void Execute(const Step& step);
    /** Pings the main window; false (after printing the threads' stacks) when it does not answer. */
    bool Answers();
    /** Closes every file dialog that shows; false when one will not close. */
    bool CloseFileDialogs();
    int ShutDown();
    void Diagnose();
    std::optional<int> Exited(int waitMs);

    Options m_o;
    XSession& m_x;
    ActionSource m_source;
    std::ifstream m_replay;
    std::ofstream m_steps;
    pid_t m_pid = -1;
    Window m_main = 0;
    long m_done = 0;
    int m_restarts = 0;
    int m_fileDialogs = 0;
    int m_slowest = 0;
    std::deque<std::string> m_recent;
};

bool Monkey::Start() {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, m_o.ProgramLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    char* argv[] = {m_o.Program.data(), nullptr};
    const int error = posix_spawn(&m_pid, m_o.Program.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) {
        std::printf("FAIL: cannot start %s: %s\n", m_o.Program.c_str(), std::strerror(error));
        return false;
    }
    // A sanitizer build on a busy machine takes a while to show its window.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    m_main = 0;
    while (Clock::now() < deadline) {
        for (const ShownWindow& w : m_x.Shown()) {
            if (w.Title.rfind(kMainCaptionStart, 0) == 0) m_main = w.Id;
        }
        if (m_main != 0) return m_x.Ping(m_main, 30000) >= 0;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            std::printf("FAIL: the program ended before showing its window (status %d)\n", status);
            return false;
        }
        Sleep(100);
    }
    std::printf("FAIL: no main window within 120 s\n");
    return false;
}

std::optional<int> Monkey::Exited(int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return status;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        Sleep(50);
    }
}

int Monkey::Fail(const std::string& why) {
    std::printf("FAIL after %ld actions (seed %llu): %s\n", m_done, static_cast<unsigned long long>(m_o.Seed),
                why.c_str());
    std::printf("--- the last actions (all of them in %s; replay with --replay):\n", m_o.StepsLog.c_str());
    for (const std::string& line : m_recent) std::printf("%s\n", line.c_str());
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        Exited(5000);
    }
    std::printf("--- the end of the program's output (%s):\n", m_o.ProgramLog.c_str());
    std::fflush(stdout);
    const std::string tail = "tail -n 60 '" + m_o.ProgramLog + "'";
    if (std::system(tail.c_str()) != 0) std::printf("(cannot show the log)\n");
    return 1;
}

bool Monkey::Restarted(int status) {
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || SanitizerReport(m_o.ProgramLog)) return false;
    ++m_restarts;
    std::string line = "# the program closed cleanly (File > Exit or the like); started again";
    m_steps << line << '\n';
    m_recent.push_back(line);
    return Start();
}

std::optional<Step> Monkey::NextStep(const std::vector<ShownWindow>& shown, std::string& target) {
    if (!m_o.Replay.empty()) {
        std::string line;
        while (std::getline(m_replay, line)) {
            if (std::optional<Step> step = ParseStep(line)) return step;
        }
        return std::nullopt;
    }
    const Draw d = m_source.Next();
    ShownWindow w{0, 0, 0, m_x.ScreenWidth(), m_x.ScreenHeight(), false, "(the screen)"};
    if (!shown.empty()) w = d.Topmost ? shown.back() : shown[d.Pick % shown.size()];
    // Parts of a window off the screen cannot be clicked.
    const int left = std::clamp(w.X, 0, m_x.ScreenWidth() - 1), top = std::clamp(w.Y, 0, m_x.ScreenHeight() - 1);
    const int width = std::max(1, std::min(w.X + w.Width, m_x.ScreenWidth()) - left);
    const int height = std::max(1, std::min(w.Y + w.Height, m_x.ScreenHeight()) - top);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", w.Id);
    target = std::string(id) + " \"" + w.Title + "\"";
    Step s;
    s.Kind = d.Kind;
    s.Button = d.Button;
    s.X = left + static_cast<int>(int64_t{d.Fx} * width / 65536);
    s.Y = top + static_cast<int>(int64_t{d.Fy} * height / 65536);
    s.X2 = d.DragAcross ? static_cast<int>(int64_t{d.Fx2} * m_x.ScreenWidth() / 65536)
                        : left + static_cast<int>(int64_t{d.Fx2} * width / 65536);
    s.Y2 = d.DragAcross ? static_cast<int>(int64_t{d.Fy2} * m_x.ScreenHeight() / 65536)
                        : top + static_cast<int>(int64_t{d.Fy2} * height / 65536);
    s.Count = d.Count;
    s.Keys = d.Keys;
    s.Text = d.Text;
    s.Before = d.Before;
    s.After = d.After;
    if (s.Kind == StepKind::Wheel) s.Button = d.Count > 0 ? 4 : 5;
    if (s.Kind == StepKind::Resize) {
        // The main window to a random size and place, or back over the whole screen one time in three.
        const int sw = m_x.ScreenWidth(), sh = m_x.ScreenHeight();
        s.X2 = 160 + static_cast<int>(int64_t{d.Fx} * (sw - 160) / 65536);
        s.Y2 = 120 + static_cast<int>(int64_t{d.Fy} * (sh - 120) / 65536);
        s.X = static_cast<int>(int64_t{d.Fx2} * (sw - s.X2) / 65536);
        s.Y = static_cast<int>(int64_t{d.Fy2} * (sh - s.Y2) / 65536);
        if (d.Fx2 % 3 == 0) s.X = 0, s.Y = 0, s.X2 = sw, s.Y2 = sh;
        target = "the main window";
    }
    return s;
}

void Monkey::Execute(const Step& s) {
    switch (s.Kind) {
        case StepKind::Click:
        case StepKind::DoubleClick:
            m_x.MoveTo(s.X, s.Y);
            for (int i = 0; i < (s.Kind == StepKind::DoubleClick ? 2 : 1); ++i) {
                m_x.Button(s.Button, true);
                m_x.Button(s.Button, false);
            }
            break;
        case StepKind::Drag:
            m_x.MoveTo(s.X, s.Y);
            m_x.Button(s.Button, true);
            for (int i = 1; i <= 6; ++i) {
                Sleep(10);
                m_x.MoveTo(s.X + (s.X2 - s.X) * i / 6, s.Y + (s.Y2 - s.Y) * i / 6);
            }
            m_x.Button(s.Button, false);
            break;
        case StepKind::Wheel:
            m_x.MoveTo(s.X, s.Y);
            for (int i = 0; i < std::abs(s.Count); ++i) {
                m_x.Button(s.Count > 0 ? 4 : 5, true);
                m_x.Button(s.Count > 0 ? 4 : 5, false);
            }
            break;
        case StepKind::Key:
            m_x.Chord(s.Keys);
            break;
        case StepKind::Text:
            if (!s.Before.empty()) m_x.Chord(s.Before);
            m_x.Type(s.Text);
            if (!s.After.empty()) m_x.Chord(s.After);
            break;
        case StepKind::Resize:
            m_x.MoveResize(m_main, s.X, s.Y, s.X2, s.Y2);
            break;
        case StepKind::Pause: {
            // Long runs go on meanwhile; the loop must still answer every second.
            const auto until = Clock::now() + std::chrono::milliseconds(s.Count);
            while (Clock::now() < until) Sleep(std::min(s.Count, 100));
            break;
        }
    }
}

void Monkey::Diagnose() {
    if (m_pid <= 0) return;
    // Every thread's stack, where a debugger is at hand; otherwise the sanitizer's report of the abort.
    if (std::system("command -v gdb >/dev/null 2>&1") == 0) {
        const std::string gdb =
            "timeout 60 gdb -p " + std::to_string(m_pid) +
            " -batch -ex 'thread apply all bt 30' 2>/dev/null | grep -E '^(Thread|#)' | head -n 150";
        std::printf("--- the program's threads:\n");
        std::fflush(stdout);
        if (std::system(gdb.c_str()) != 0) std::printf("(gdb could not attach)\n");
    }
    kill(m_pid, SIGABRT);
    Exited(10000);
}

bool Monkey::Answers() {
    if (!m_x.Exists(m_main)) return true;  // gone: the caller sees the exit
    const int ms = m_x.Ping(m_main, m_o.FreezeMs);
    if (ms >= 0) {
        m_slowest = std::max(m_slowest, ms);
        return true;
    }
    // Gone while we waited is an exit, not a freeze.
    if (!m_x.Exists(m_main)) return true;
    Diagnose();
    return false;
}

bool Monkey::CloseFileDialogs() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool any = false;
        for (const ShownWindow& w : m_x.Shown()) {
            if (!IsFileDialog(w)) continue;
            any = true;
            if (attempt == 0) {
                ++m_fileDialogs;
                const std::string line = "# closed the file dialog \"" + w.Title + "\"";
                m_steps << line << '\n';
                m_recent.push_back(line);
            }
            m_x.Close(w.Id);
        }
        if (!any) return true;
        if (m_x.Exists(m_main)) m_x.Ping(m_main, m_o.FreezeMs);
        Sleep(50);
    }
    return false;
}

int Monkey::ShutDown() {
    // Close what is open, top first, as a user would with a window manager; the main window last.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        if (std::optional<int> status = Exited(0)) {
            if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
                return Fail("closing ended with status " + std::to_string(*status));
            }
            if (std::optional<std::string> report = SanitizerReport(m_o.ProgramLog)) return Fail(*report);
            std::printf(
                "PASS: %ld random actions survived (seed %llu), %d clean exits restarted, %d file dialogs "
                "closed, slowest answer to a ping %d ms\n",
                m_done, static_cast<unsigned long long>(m_o.Seed), m_restarts, m_fileDialogs, m_slowest);
            return 0;
        }
        const std::vector<ShownWindow> shown = m_x.Shown();
        std::optional<ShownWindow> top;
        for (const ShownWindow& w : shown) {
            if (w.Id != m_main) top = w;
        }
        if (top && top->Popup) {
            m_x.Chord("Escape");
        } else if (top) {
            m_x.Close(top->Id);
        } else if (m_x.Exists(m_main)) {
            m_x.Close(m_main);
        }
        if (m_x.Exists(m_main) && m_x.Ping(m_main, m_o.FreezeMs) < 0 && m_x.Exists(m_main)) {
            Diagnose();
            return Fail("no answer while closing");
        }
        Sleep(200);
    }
    return Fail("the program did not end within 60 s of being asked to close");
}

int Monkey::Run() {
    m_steps.open(m_o.StepsLog, std::ios::trunc);
    if (!m_o.Replay.empty()) m_replay.open(m_o.Replay);
    if (!Start()) return Fail("the program did not start");
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(m_o.Seconds * 1000));
    while (Clock::now() < deadline) {
        if (std::optional<int> status = Exited(0)) {
            if (!Restarted(*status)) {
                std::optional<std::string> report = SanitizerReport(m_o.ProgramLog);
                return Fail(report ? *report : "the program ended with status " + std::to_string(*status));
            }
        }
        std::string target;
        const std::optional<Step> step = NextStep(m_x.Shown(), target);
        if (!step) break;
        char number[32];
        std::snprintf(number, sizeof number, "#%06ld ", m_done + 1);
        const std::string line = number + FormatStep(*step) + "  # on " + target;
        m_steps << line << std::endl;
        m_recent.push_back(line);
        if (m_recent.size() > 30) m_recent.pop_front();
        Execute(*step);
        if (!Answers()) return Fail("no answer to a ping for " + std::to_string(m_o.FreezeMs) + " ms");
        if (!CloseFileDialogs()) return Fail("a file dialog did not close");
        ++m_done;
    }
    return ShutDown();
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--program")
            o.Program = value;
        else if (key == "--log")
            o.ProgramLog = value;
        else if (key == "--steps")
            o.StepsLog = value;
        else if (key == "--replay")
            o.Replay = value;
        else if (key == "--seed")
            o.Seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "--seconds")
            o.Seconds = std::strtod(value.c_str(), nullptr);
        else if (key == "--freeze-ms")
            o.FreezeMs = std::atoi(value.c_str());
        else
            return false;
    }
    return !o.Program.empty() && !o.ProgramLog.empty() && !o.StepsLog.empty();
}

}  // namespace
}  // namespace quorvane::monkey

int main(int argc, char** argv) {
    using namespace quorvane::monkey;
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: quorvane_monkey --program P --log PROGRAM_LOG --steps STEPS_LOG [--seed N] "
                     "[--seconds S] [--freeze-ms MS] [--replay STEPS_LOG]\n");
        return 2;
    }
    XSession x;
    if (!x.Ok()) {
        std::printf("SKIPPED: no X server with the XTEST extension at $DISPLAY\n");
        return 77;
    }
    return Monkey(options, x).Run();
}
