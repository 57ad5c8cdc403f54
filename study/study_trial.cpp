/*
 * Runs one trial under each count choice and turns every result into a row. The first count
 * executes a full run; a later one divides that run's sequences again in the same result object
 * and renews its certainty, or executes a separate run if the second division reports false. Since
 * the object is reused, each row must be extracted before the next division.
 */
#include "study/study_trial.h"

#include <algorithm>

#include "algorithms/tables.h"
#include "core/ratios.h"

namespace quorvane {

StudyRow StudyRowOf(const RunResult& result, const RunRequest& run, int64_t trial, bool randomPattern) {
    StudyRow row;
    row.Trial = trial;
    row.Noise = run.Noise;
    row.Known = run.Known;
    row.Seed = run.Seed;
    if (randomPattern) {
        row.Pattern = run.Pattern;
    }
    const NoiseRatios ratios = ComputeNoiseRatios(result.Task);
    row.Nsr = ratios.InsideFragments.Value();
    row.AllNsr = ratios.All.Value();
    row.Metrics = result.Metrics;
    row.WithCertainty = run.CertaintyCounts.has_value();
    row.WithWord = run.Recognize.has_value();
    if (result.Certainty && result.Outcome.Cost) {
        const int64_t cost = *result.Outcome.Cost;
        for (const CountCost& count : result.Certainty->CostByCount) {
            // The estimated count is skipped because its own cost would pin the margin at zero.
            // With a cost of 100 and other counts costing 104 and 110, the margin is 4.
            if (count.Fragments != result.Task.Estimation.FragCount) {
                row.CountMargin = std::min(row.CountMargin.value_or(count.Cost - cost), count.Cost - cost);
            }
        }
        for (const int64_t margin : result.Certainty->Margins) {
            // Fragments marked as having no margin must not enter the minimum.
            if (margin != kNoValue) {
                row.MarginMin = std::min(row.MarginMin.value_or(margin), margin);
            }
        }
    }
    return row;
}

TrialRows RunTrial(const StudyRequest& request, int64_t j, std::ostream& diag, uint64_t budgetBytes) {
    TrialRows trial;
    trial.Trial = j;
    std::optional<RunResult> first;
    for (const bool known : request.Counts) {
        const RunRequest run = TrialRunRequest(request, j, known);
        if (!first) {
            first = ExecuteRun(run, diag, budgetBytes);
            trial.Rows.push_back(StudyRowOf(*first, run, j, request.RandomPattern()));
        } else if (DivideAgain(*first, known, diag, budgetBytes)) {
            // Must follow the new division, since the row's margins are measured against the cost
            // that division found.
            CertifyRun(*first, run, budgetBytes);
            trial.Rows.push_back(StudyRowOf(*first, run, j, request.RandomPattern()));
        } else {
            // A run that stops leaves other sequences behind than one that divided; repeat it alone.
            trial.Rows.push_back(StudyRowOf(ExecuteRun(run, diag, budgetBytes), run, j, request.RandomPattern()));
        }
    }
    return trial;
}

}  // namespace quorvane
