#pragma once

// A request to stop long work, seen from the layers below the divisions: generating and noising a
// sequence of tens of millions of samples takes seconds, and a user's Cancel must not wait for it.

#include <atomic>
#include <cstdint>
#include <exception>

namespace quorvane {

/** Thrown by work that saw its stop flag raised; the caller puts back what the work had changed. */
class WorkCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "the work was cancelled"; }
};

/** Items handled between two looks at a stop flag: a few hundred microseconds of generation. */
inline constexpr int64_t kItemsBetweenStopChecks = int64_t{1} << 16;

/** Throws WorkCancelled once `stop` (which may be null: never stop) is raised. */
inline void CheckStop(const std::atomic<bool>* stop) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
        throw WorkCancelled();
    }
}

/** CheckStop every kItemsBetweenStopChecks items of a loop counting `i`. */
inline void CheckStopEvery(int64_t i, const std::atomic<bool>* stop) {
    if (stop != nullptr && (i & (kItemsBetweenStopChecks - 1)) == 0) {
        CheckStop(stop);
    }
}

}  // namespace quorvane
