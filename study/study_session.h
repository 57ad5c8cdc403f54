#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "study/study_request.h"
#include "study/study_runner.h"
#include "study/study_summary.h"

// A study as the tool, the window and the module all run it: admitted in the budget with the
// threads the budget holds at once, its trials handed on in trial order, summed into its summary,
// and each count's worst trial of each level kept.
namespace quorvane {

/** The threads a study was asked for and the ones it runs on, as many as the budget holds at once. */
struct StudyThreadsAdmitted {
    int Asked = 1;
    int Running = 1;
};

/**
 * Throws the InputError any trial of `request` would throw (AdmitStudy), then fits the workers:
 * `asked` (0: UsableProcessors) cut to as many as the budget lets run side by side.
 */
StudyThreadsAdmitted AdmitStudyRun(const StudyRequest& request, int asked, uint64_t budgetBytes);

/**
 * The summary of the trials so far and, for each noise level and count, the trial whose run
 * recalled least (a run without metrics stopped, and ranks below every measured one; of equals,
 * the first). Safe to read from one thread while another adds.
 */
class StudyTally {
public:
    explicit StudyTally(const StudyRequest& request);

    void Add(const TrialRows& trial);
    StudySummary Summary() const;
    /** The worst trial of `level` for the count at index `count` of the request's Counts; none yet. */
    std::optional<int64_t> WorstTrial(std::size_t level, std::size_t count) const;

private:
    struct Worst {
        int64_t Trial = -1;
        double Recall = 2;
    };
    mutable std::mutex lock_;
    StudyAggregator aggregator_;
    std::size_t counts_;
    int64_t trialsPerLevel_;
    std::vector<Worst> worst_;  // per level and count, as the summary lists them
};

/**
 * Runs the shard's trials as `options` asks (its Threads aside: the admitted `threads.Running`
 * work); each finished trial is added to `tally` and then handed to `rows` (the CSV a front end
 * keeps), in trial order whatever the threads. True when every trial ran, false when cancelled; an
 * exception of a trial or of `rows` is rethrown here.
 */
bool RunStudySession(const StudyRequest& request, const StudyThreadsAdmitted& threads, const StudyRunOptions& options,
                     StudyTally& tally, const std::function<void(const TrialRows&)>& rows);

}  // namespace quorvane
