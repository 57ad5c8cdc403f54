#include "run/run_request.h"

#include <new>
#include <utility>

#include "algorithms/divide.h"
#include "algorithms/division_bytes.h"
#include "algorithms/local_costs.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/dictionary.h"
#include "core/input_error.h"
#include "core/ratios.h"
#include "run/memory_price.h"
#include "run/presets.h"
#include "run/recognized_metrics.h"
#include "run/task_setup.h"

namespace quorvane {
namespace {

// The dialog's acceptance, then the run's own memory price before its count is drawn, so a size
// that cannot fit is an input error rather than a stopped run.
void ApplyOwnGeometry(SeriesTask& task, const RunRequest& request, uint64_t budgetBytes) {
    const int32_t patternCount = static_cast<int32_t>(request.Pattern.size());
    const int32_t fragLen = request.LetterLength();
    AcceptDialogGeometry(task, *request.Geometry, patternCount, "geometry", budgetBytes, fragLen);
    SeriesTask probe;
    probe.SetBounds(task.BMax + fragLen, task.AMid, task.BMid, task.TMin, task.TMax, fragLen);
    RequireFits("geometry", PriceRun(GeometryOf(probe), patternCount, request.Known, budgetBytes));
}

// Word 1 typed letter by letter and left open, as the alphabet pane leaves it. An empty pattern is
// a word whose only letter was taken back, which the run refuses with its own message.
void TypePattern(Dictionary& dictionary, const std::vector<int32_t>& pattern) {
    dictionary.Reset();
    for (int32_t letter : pattern) {
        dictionary.AppendLetter(letter, false);
    }
    if (pattern.empty()) {
        dictionary.AppendLetter(1, false);
        dictionary.RemoveLastLetter();
    }
}

// A fresh program's task, with the request's own letters in place of the standard ones.
void MakeRequestTask(SeriesTask& task, Lcg& rng, const RunRequest& request) {
    MakeFreshTask(task, rng);
    if (!request.Letters.empty()) {
        task.Alphabet = OwnAlphabet(request.Letters);
    }
    ApplySignalModel(task, request.Model);
}

void Measure(RunResult& result, bool knownCount, const RunRequest& request) {
    const SeriesTask& task = result.Task;
    if (request.Recognize) {
        if (!result.Outcome.Recognized) {
            return;
        }
        std::vector<int32_t> letters;
        CheckOpenWord(*request.Recognize, task.Alphabet->LetterCount, letters);
        result.Metrics =
            MeasureRecognized(task, ArrangementOf(task.Unobservable), request.Pattern, task.Estimation,
                              *result.Outcome.Recognized, *request.Recognize, letters, result.Tolerance, knownCount);
        return;
    }
    result.Metrics = MeasureRun(task, ArrangementOf(task.Unobservable), ArrangementOf(task.Estimation),
                                result.Tolerance, result.Outcome.Cost);
    CheckCostGap(*result.Metrics, knownCount);
}

}  // namespace

void AdmitRun(const RunRequest& request, uint64_t budgetBytes) {
    if (request.Geometry) {
        SeriesTask task;
        Lcg rng;
        MakeRequestTask(task, rng, request);
        ApplyOwnGeometry(task, request, budgetBytes);
    }
}

RunResult ExecuteRun(const RunRequest& request, std::ostream& diag, uint64_t budgetBytes, DivisionProgress* progress) {
    RunResult result;
    SeriesTask& task = result.Task;
    Lcg rng;
    MakeRequestTask(task, rng, request);
    rng.Seed(request.Seed);
    if (request.Geometry) {
        ApplyOwnGeometry(task, request, budgetBytes);
    }
    Dictionary dictionary;
    TypePattern(dictionary, request.Pattern);
    result.Outcome = RunExperiment(task, dictionary, rng, request.Known, request.Noise, request.Params, diag,
                                   budgetBytes, progress, request.Recognize ? &*request.Recognize : nullptr);
    result.Tolerance = request.Tolerance.value_or(DefaultTolerance(task.FragLen));
    if (result.Outcome.Status == RunStatus::Completed) {
        Measure(result, request.Known, request);
        CertifyRun(result, request, budgetBytes, progress);
    }
    return result;
}

void CertifyRun(RunResult& result, const RunRequest& request, uint64_t budgetBytes, DivisionProgress* progress) {
    result.Certainty.reset();
    if (!request.CertaintyCounts || result.Outcome.Status != RunStatus::Completed || !result.Outcome.Cost) {
        return;
    }
    if (request.Recognize) {
        if (!result.Outcome.Recognized) {
            return;
        }
        std::vector<int32_t> letters;
        CheckOpenWord(*request.Recognize, result.Task.Alphabet->LetterCount, letters);
        const DivisionGeometry geometry = GeometryOf(result.Task);
        const int64_t allowed = static_cast<int64_t>(letters.size());
        RequireFits("certainty",
                    PriceRecognizedCertainty(geometry, *request.Recognize, allowed, request.Known, budgetBytes));
        RequireCountWork("certainty",
                         PriceRecognizedCountWork(geometry, *request.Recognize, allowed,
                                                  result.Task.Estimation.FragCount, *request.CertaintyCounts));
        result.Certainty = RecognizeCertainty(result.Task, request.Known, *request.Recognize, letters,
                                              *result.Outcome.Recognized, *request.CertaintyCounts, progress);
        return;
    }
    const int32_t counts = *request.CertaintyCounts;
    RequireFits("certainty", PriceCertainty(result.Task, request.Known, counts, budgetBytes));
    RequireCountWork("certainty", PriceCountWork(result.Task, result.Task.Estimation.FragCount, counts));
    result.Certainty = ComputeCertainty(result.Task, request.Known, *result.Outcome.Cost, counts, progress);
}

bool DivideAgain(RunResult& result, bool knownCount, std::ostream& diag, uint64_t budgetBytes) {
    SeriesTask& task = result.Task;
    // A recognition is run again on its own: its measure needs the open word of its request.
    if (result.Outcome.Status != RunStatus::Completed || !task.Pattern || result.Outcome.Recognized) {
        return false;
    }
    // The checks a run of this count makes before and after generation, in its order; the
    // sequences do not depend on the count, so passing them means that run divides this data.
    const MemoryPrice price = knownCount ? PriceDrawnRun(task, task.Pattern->Count, budgetBytes)
                                         : PriceRun(GeometryOf(task), task.Pattern->Count, false, budgetBytes);
    if (!price.Fits() || !CostsFit(task, knownCount ? task.FragNum : task.KMax)) {
        return false;
    }
    int64_t cost = kNoValue;
    try {
        cost = knownCount ? DivideKnown(task, diag) : DivideUnknown(task);
    } catch (const std::bad_alloc&) {
        return false;
    }
    result.Outcome.Cost = cost != kNoValue ? std::optional<int64_t>(cost) : std::nullopt;
    Measure(result, knownCount, RunRequest{});
    return true;
}

}  // namespace quorvane
