/*
 * Admits a study within the memory budget, then runs it, adding each trial to the tally before
 * passing it to the caller's own sink. One lock covers both the running sums and the worst-trial
 * table, so a reader on another thread never sees half a trial. Separate calls to the tally may
 * still reflect different moments.
 */
#include "study/study_session.h"

#include "core/processors.h"

namespace quorvane {

StudyThreadsAdmitted AdmitStudyRun(const StudyRequest& request, int asked, uint64_t budgetBytes) {
    AdmitStudy(request, budgetBytes);
    StudyThreadsAdmitted threads;
    threads.Asked = asked > 0 ? asked : UsableProcessors();
    threads.Running = StudyThreads(request, threads.Asked, budgetBytes);
    return threads;
}

StudyTally::StudyTally(const StudyRequest& request)
    : aggregator_(request),
      counts_(request.Counts.size()),
      trialsPerLevel_(request.Trials),
      worst_(request.Noise.size() * request.Counts.size()) {}

void StudyTally::Add(const TrialRows& trial) {
    // Trials are numbered level by level, so with 50 per level trial 120 belongs to level 2.
    const std::size_t level = static_cast<std::size_t>(trial.Trial / trialsPerLevel_);
    const std::lock_guard<std::mutex> hold(lock_);
    aggregator_.Add(trial);
    for (std::size_t c = 0; c < trial.Rows.size() && c < counts_; ++c) {
        const StudyRow& row = trial.Rows[c];
        const double recall = row.Metrics && row.Metrics->Recall ? *row.Metrics->Recall : -1;
        Worst& worst = worst_.at(level * counts_ + c);
        // The starting 2 exceeds any recall and the -1 of a stopped run, so the first row claims
        // the slot.
        if (recall < worst.Recall) worst = {trial.Trial, recall};
    }
}

StudySummary StudyTally::Summary() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return aggregator_.Summary();
}

std::optional<int64_t> StudyTally::WorstTrial(std::size_t level, std::size_t count) const {
    const std::lock_guard<std::mutex> hold(lock_);
    // The count is checked by itself because, with two counts, level 0 count 2 would otherwise
    // read level 1 count 0.
    if (count >= counts_ || level * counts_ + count >= worst_.size()) return std::nullopt;
    const Worst& worst = worst_[level * counts_ + count];
    if (worst.Trial < 0) return std::nullopt;
    return worst.Trial;
}

bool RunStudySession(const StudyRequest& request, const StudyThreadsAdmitted& threads, const StudyRunOptions& options,
                     StudyTally& tally, const std::function<void(const TrialRows&)>& rows) {
    StudyRunOptions run = options;
    run.Threads = threads.Running;
    return RunStudy(request, run, [&](const TrialRows& trial) {
        tally.Add(trial);
        if (rows) rows(trial);
    });
}

}  // namespace quorvane
