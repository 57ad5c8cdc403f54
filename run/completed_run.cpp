/*
 * Turns a finished run into a record that holds its task, outcome, metrics and noise ratios, and
 * copies such records. Recording takes over the task, measures the estimate against the truth the
 * task carries, by one of two routes depending on whether letters were recognized, and then adds
 * the extremes. A measurement that throws a standard exception leaves the metrics empty, and the
 * record is still made.
 */
#include "run/completed_run.h"

#include <utility>

#include "run/recognized_metrics.h"

namespace quorvane {

std::optional<RunMetrics> MeasureShownRun(const SeriesTask& task, int32_t tolerance, std::optional<int64_t> cost,
                                          bool knownCount) {
    try {
        RunMetrics metrics =
            MeasureRun(task, ArrangementOf(task.Unobservable), ArrangementOf(task.Estimation), tolerance, cost);
        // Inside the try on purpose: an exception from the cost check also gives up the metrics
        // just measured.
        CheckCostGap(metrics, knownCount);
        return metrics;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::shared_ptr<CompletedRun> CopyCompletedRun(const CompletedRun& run) {
    // The copy is made field by field, so a field added to CompletedRun must be added here too, or
    // copies keep its default.
    auto copy = std::make_shared<CompletedRun>();
    copy->Task = CopyTask(run.Task);
    AddExtremes(copy->Task);
    copy->KnownCount = run.KnownCount;
    copy->Cost = run.Cost;
    copy->Seed = run.Seed;
    copy->ParamsChoice = run.ParamsChoice;
    copy->HasTruth = run.HasTruth;
    copy->Metrics = run.Metrics;
    copy->Tolerance = run.Tolerance;
    copy->Source = run.Source;
    copy->Certainty = run.Certainty;
    copy->CertaintyNote = run.CertaintyNote;
    copy->SoundNote = run.SoundNote;
    copy->SoundRate = run.SoundRate;
    copy->SoundBlock = run.SoundBlock;
    copy->Ratios = run.Ratios;
    copy->Recognized = run.Recognized;
    copy->Recognize = run.Recognize;
    copy->Model = run.Model;
    copy->Background = run.Background;
    return copy;
}

std::optional<RunMetrics> MeasureShownRecognition(const CompletedRun& run) {
    if (!run.Recognized || !run.Task.Pattern || run.Task.Unobservable.FragCount < 1) {
        return std::nullopt;
    }
    // Only the positions and the letters are measured: the objective the word was read with is not
    // kept here, so an open word of no length keeps the truth's cost out of the comparison.
    const OpenWord open{OpenWord::Form::Length, 0, 0, {}};
    std::vector<int32_t> letters;
    for (int32_t a = 1; run.Task.Alphabet && a <= run.Task.Alphabet->LetterCount; ++a) {
        letters.push_back(a);
    }
    // The item at index 0 is skipped, as letters are numbered from 1: items {0, 2, 1} give the
    // truth {2, 1}.
    const std::vector<int32_t> truth(run.Task.Pattern->Items.begin() + 1, run.Task.Pattern->Items.end());
    try {
        RunMetrics m = MeasureRecognized(run.Task, ArrangementOf(run.Task.Unobservable), truth, run.Task.Estimation,
                                         *run.Recognized, open, letters, run.Tolerance, run.KnownCount);
        // These two would rest on the placeholder word above rather than the real objective, so
        // they are cleared before anyone can read them.
        m.CostTruth.reset();
        m.CostGap.reset();
        return m;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::shared_ptr<CompletedRun> RecordCompletedRun(const SeriesTask& task, const RunOutcome& outcome, bool knownCount,
                                                 const std::string& paramsChoice) {
    // CopyTask's result is a temporary, so this picks the overload below, which moves from the
    // copy and leaves the caller's task untouched.
    return RecordCompletedRun(CopyTask(task), outcome, knownCount, paramsChoice);
}

std::shared_ptr<CompletedRun> RecordCompletedRun(SeriesTask&& task, const RunOutcome& outcome, bool knownCount,
                                                 const std::string& paramsChoice) {
    auto run = std::make_shared<CompletedRun>();
    run->Task = std::move(task);
    run->KnownCount = knownCount;
    run->Cost = outcome.Cost;
    run->Seed = outcome.Seed;
    run->ParamsChoice = paramsChoice;
    // Read from run->Task, because the parameter has been moved from. Tolerance and Recognized
    // must be set before the metrics, since MeasureShownRecognition takes its input from the
    // record itself.
    run->Tolerance = DefaultTolerance(run->Task.FragLen);
    run->Recognized = outcome.Recognized;
    run->Metrics = outcome.Recognized ? MeasureShownRecognition(*run)
                                      : MeasureShownRun(run->Task, run->Tolerance, run->Cost, knownCount);
    run->Ratios = ComputeNoiseRatios(run->Task);
    AddExtremes(run->Task);
    return run;
}

}  // namespace quorvane
