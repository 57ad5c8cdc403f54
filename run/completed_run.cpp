#include "run/completed_run.h"

namespace quorvane {

std::unique_ptr<Alphabet> CopyAlphabet(const Alphabet& alphabet) {
    auto copy = std::make_unique<Alphabet>();
    copy->LetterCount = alphabet.LetterCount;
    copy->LetterLength = alphabet.LetterLength;
    copy->MaxAmplitude = alphabet.MaxAmplitude;
    copy->Name = alphabet.Name;
    for (const std::unique_ptr<Signal>& shape : alphabet.Shapes) {
        copy->Shapes.push_back(shape ? std::make_unique<Signal>(*shape) : nullptr);
    }
    return copy;
}

std::optional<RunMetrics> MeasureShownRun(const SeriesTask& task, int32_t tolerance, std::optional<int64_t> cost,
                                          bool knownCount) {
    try {
        RunMetrics metrics =
            MeasureRun(task, ArrangementOf(task.Unobservable), ArrangementOf(task.Estimation), tolerance, cost);
        CheckCostGap(metrics, knownCount);
        return metrics;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

SeriesTask CopyTask(const SeriesTask& task) {
    SeriesTask copy;
    TaskGeometry::Of(task).ApplyTo(copy);
    copy.RandomPatternLength = task.RandomPatternLength;
    copy.NoiseLevel = task.NoiseLevel;
    if (task.Pattern) {
        copy.Pattern = std::make_unique<Word>(*task.Pattern);
    }
    if (task.Alphabet) {
        copy.Alphabet = CopyAlphabet(*task.Alphabet);
    }
    copy.Unobservable = task.Unobservable;
    copy.Observable = task.Observable;
    copy.Noise = task.Noise;
    copy.Estimation = task.Estimation;
    return copy;
}

std::shared_ptr<const CompletedRun> RecordCompletedRun(const SeriesTask& task, const RunOutcome& outcome,
                                                       bool knownCount, const std::string& paramsChoice) {
    auto run = std::make_shared<CompletedRun>();
    run->Task = CopyTask(task);
    run->KnownCount = knownCount;
    run->Cost = outcome.Cost;
    run->Seed = outcome.Seed;
    run->ParamsChoice = paramsChoice;
    run->Tolerance = DefaultTolerance(task.FragLen);
    run->Metrics = MeasureShownRun(run->Task, run->Tolerance, run->Cost, knownCount);
    return run;
}

}  // namespace quorvane
