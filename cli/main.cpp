#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "algorithms/division_progress.h"
#include "core/kernel_set.h"
#include "cli/cli.h"
#include "cli/interrupt.h"
#include "core/malloc_tuning.h"


int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    quorvane::KeepFreedMemoryForReuse(quorvane::kReuseShortRuns);
    if (const std::string problem = quorvane::ApplyKernelsFromEnvironment(); !problem.empty()) {
        std::cerr << "quorvane-cli: " << problem << '\n';
        return 2;
    }
    // Ctrl-C or a polite kill cancels the division or stops the study, which ends the command
    // without a document.
    quorvane::DivisionProgress progress;
    const quorvane::cli::InterruptGuard interrupt(progress.Cancel);
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        const int status =
            quorvane::cli::RunCli(args, std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1, &progress);
        // 128 + the signal, as a shell reports a command that a signal ended: 130 for Ctrl-C.
        const int signal = quorvane::cli::StopSignal();
        return status == quorvane::cli::kExitInterrupted && signal != 0 ? 128 + signal : status;
    } catch (...) {
        std::cerr << "quorvane-cli: out of memory\n";
        return 2;
    }
}
