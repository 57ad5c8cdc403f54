#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

namespace quorvane::cli {

/**
 * While alive, Ctrl-C (SIGINT) and SIGTERM set a flag instead of ending the process, so a study
 * can hand over and keep the trials it finished; a second signal ends it as usual. The previous
 * handlers are put back on destruction. One guard at a time.
 */
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    /** Set once a signal arrived. */
    const std::atomic<bool>& Flag() const;
    /** The signal that arrived, 0 before any. */
    int Signal() const;
};

/** A study stopped by a signal after keeping what it finished; the tool exits with 128 + Signal. */
class Interrupted : public std::runtime_error {
public:
    Interrupted(const std::string& what, int signal) : std::runtime_error(what), Signal(signal) {}
    int Signal;
};

}  // namespace quorvane::cli
