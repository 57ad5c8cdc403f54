#pragma once

// The divisions' optional progress-and-cancel hook. A division runs on one thread; anything else
// (a window's progress dialog polling from a timer, a signal handler, another thread) may read its
// counters and ask it to stop. Without a hook a division does exactly what it did before: every
// check below is one pointer test.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

#include "core/stop_request.h"

namespace quorvane {

/**
 * Shared between the dividing thread and its watchers. The division sets Total to its number of
 * steps (fragment layers for the known count; for the unknown count, as many equal runs of
 * positions as there are series) and raises Done after each one. Setting Cancel makes it throw DivisionCancelled soon
 * after: it looks at the flag between steps and every few thousand rows inside one, and while it computes local costs.
 */
struct DivisionProgress {
    // A signal handler may set the flag only because storing it takes no lock.
    static_assert(std::atomic<bool>::is_always_lock_free);

    std::atomic<bool> Cancel{false};
    std::atomic<int64_t> Done{0};
    std::atomic<int64_t> Total{0};
    /**
     * Called on the dividing thread after each step with (Done, Total); it may set Cancel. Empty
     * for watchers that poll the counters instead.
     */
    std::function<void(int64_t done, int64_t total)> OnStep;

    void RequestCancel() noexcept { Cancel.store(true, std::memory_order_relaxed); }
    bool CancelRequested() const noexcept { return Cancel.load(std::memory_order_relaxed); }
};

/**
 * Thrown by a division that saw its hook's Cancel; the task it was given is unchanged. A kind of
 * WorkCancelled, so one handler serves a cancel in the generation and in the division.
 */
class DivisionCancelled : public WorkCancelled {
public:
    const char* what() const noexcept override { return "the division was cancelled"; }
};

namespace division {

/** Rows a division fills between two looks at the cancel flag. */
inline constexpr int32_t kRowsBetweenChecks = 1 << 14;

/** Throws DivisionCancelled when the hook asks to stop; nothing without a hook. */
inline void CheckCancel(const DivisionProgress* progress) {
    if (progress != nullptr && progress->CancelRequested()) {
        throw DivisionCancelled();
    }
}

/** Starts the count of `total` steps. */
inline void BeginSteps(DivisionProgress* progress, int64_t total) {
    if (progress != nullptr) {
        progress->Done.store(0, std::memory_order_relaxed);
        progress->Total.store(total, std::memory_order_relaxed);
        CheckCancel(progress);
    }
}

/** One more step done: counts it, tells OnStep, then stops if asked to. */
inline void StepDone(DivisionProgress* progress) {
    if (progress != nullptr) {
        const int64_t done = progress->Done.fetch_add(1, std::memory_order_relaxed) + 1;
        if (progress->OnStep) {
            progress->OnStep(done, progress->Total.load(std::memory_order_relaxed));
        }
        CheckCancel(progress);
    }
}

}  // namespace division
}  // namespace quorvane
