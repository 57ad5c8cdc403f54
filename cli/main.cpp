#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "algorithms/division_progress.h"
#include "cli/cli.h"
#include "core/malloc_tuning.h"

namespace {

// The one hook of this process's command; the handler only sets its lock-free flag.
quorvane::DivisionProgress g_progress;
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int signal) {
    g_signal = signal;
    g_progress.RequestCancel();
}

// Ctrl-C or a polite kill cancels the division, which ends the command without a document. The
// handler is taken back after the first signal, so a second one ends the process at once.
void CatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    quorvane::KeepFreedMemoryForReuse(quorvane::kReuseShortRuns);
    CatchStopSignals();
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        const int status =
            quorvane::cli::RunCli(args, std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1, &g_progress);
        // 128 + the signal, as a shell reports a command that a signal ended: 130 for Ctrl-C.
        return status == quorvane::cli::kExitInterrupted && g_signal != 0 ? 128 + g_signal : status;
    } catch (...) {
        std::cerr << "quorvane-cli: out of memory\n";
        return 2;
    }
}
