#pragma once

#include <atomic>
#include <functional>

namespace quorvane::python {

/**
 * Runs `work` on a thread of its own while the calling Python thread waits with the interpreter's
 * lock released, so other Python threads (and other works) run meanwhile. Every `pollMs`
 * milliseconds the waiting thread takes the lock back, runs Python's signal handlers and then
 * `poll` (when given). When either raises (Ctrl-C raises KeyboardInterrupt), `cancel` is set,
 * the work is waited for, whatever it returns or throws is dropped, and the Python exception
 * propagates. Otherwise an exception of `work` is rethrown here, with the lock held.
 * Must be called with the lock held.
 */
void RunOffTheLock(const std::function<void()>& work, std::atomic<bool>& cancel, const std::function<void()>& poll = {},
                   int pollMs = 50);

}  // namespace quorvane::python
