#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

namespace quorvane::cli {

/**
 * The tool's one handling of Ctrl-C (SIGINT) and SIGTERM: while the guard lives, the first of them
 * sets `flag` (the command's cancel flag, which a division and a study both watch) and is
 * remembered; its handler is then reset, so a second signal ends the process as usual, for a user
 * who does not want to wait. The previous handlers are put back on destruction. One guard at a
 * time: the program's main makes it around the whole command.
 */
class InterruptGuard {
public:
    explicit InterruptGuard(std::atomic<bool>& flag);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};

/** The signal a guard caught, 0 before any (and where the flag was set by other means). */
int StopSignal();

/** A study stopped by a signal after keeping what it finished; the tool exits with 128 + Signal. */
class Interrupted : public std::runtime_error {
public:
    Interrupted(const std::string& what, int signal) : std::runtime_error(what), Signal(signal) {}
    int Signal;
};

}  // namespace quorvane::cli
