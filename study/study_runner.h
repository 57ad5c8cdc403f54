#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "study/study_request.h"
#include "study/study_trial.h"

namespace quorvane {

/** Part I of N of a study: the trials j with j mod N = I. */
struct StudyShard {
    int64_t Index = 0;
    int64_t Count = 1;
    friend bool operator==(const StudyShard&, const StudyShard&) = default;
};

/** How many trials of `request` shard `shard` holds. */
int64_t ShardTrialCount(const StudyRequest& request, const StudyShard& shard);

/** The trial number of the k-th (from 0) trial of `shard`. */
inline int64_t ShardTrial(const StudyShard& shard, int64_t k) {
    return shard.Index + k * shard.Count;
}

struct StudyRunOptions {
    /** Worker threads, each with its own task and generator; at least 1. */
    int Threads = 1;
    StudyShard Shard;
    /** Trials of the shard already done (a resumed study): the first SkipTrials are not run. */
    int64_t SkipTrials = 0;
    /**
     * Set from any thread (or a signal handler) to stop: no trial starts after it is seen, the
     * trials already started finish and are handed over, so nothing finished is lost.
     */
    const std::atomic<bool>* Cancel = nullptr;
    /** Called on the caller's thread after each trial handed over: trials of the shard done, of total. */
    std::function<void(int64_t done, int64_t total)> Progress;
    uint64_t BudgetBytes = 0;
};

/**
 * Runs the shard's trials on a pool of Options.Threads workers and hands each trial's rows to
 * `sink` on the calling thread, in trial order whatever the number of threads, so its output is
 * the same bytes for any pool. At most a few trials per worker (a few dozen per worker beyond the
 * processors the process may use) wait for their turn, so memory does not grow with the number of
 * trials. Returns true when every trial ran, false when
 * cancelled. An exception of a trial or of `sink` stops the pool and is rethrown here.
 */
bool RunStudy(const StudyRequest& request, const StudyRunOptions& options,
              const std::function<void(const TrialRows&)>& sink);

}  // namespace quorvane
