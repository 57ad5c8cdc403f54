#include "run/run_request.h"

#include <new>
#include <utility>

#include "algorithms/division_bytes.h"
#include "algorithms/divide.h"
#include "algorithms/local_costs.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/dictionary.h"
#include "core/ratios.h"
#include "io/json_input.h"
#include "run/presets.h"
#include "run/task_setup.h"

namespace quorvane {
namespace {

std::string ReadParams(ObjectReader& doc) {
    std::string params = doc.String("params");
    if (!IsParamsChoice(params)) {
        FieldError("params", "must be one of \"200 (Standard)\", \"600 (Standard)\", \"1200 (Standard)\", \"Another\"");
    }
    return params;
}

// The dialog's acceptance, then the run's own memory price before its count is drawn, so a size
// that cannot fit is an input error rather than a stopped run.
void ApplyOwnGeometry(SeriesTask& task, const RunRequest& request, uint64_t budgetBytes) {
    const int32_t patternCount = static_cast<int32_t>(request.Pattern.size());
    AcceptDialogGeometry(task, *request.Geometry, patternCount, "geometry", budgetBytes);
    SeriesTask probe;
    probe.SetBounds(task.BMax + task.FragLen, task.AMid, task.BMid, task.TMin, task.TMax, kPresetFragLen);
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

void Measure(RunResult& result, bool knownCount) {
    const SeriesTask& task = result.Task;
    result.Metrics = MeasureRun(task, ArrangementOf(task.Unobservable), ArrangementOf(task.Estimation),
                                result.Tolerance, result.Outcome.Cost);
    CheckCostGap(*result.Metrics, knownCount);
}

const char* StatusName(RunStatus status) {
    switch (status) {
        case RunStatus::Completed:
            return "Completed";
        case RunStatus::Stopped:
            return "Stopped";
        case RunStatus::Cancelled:
            return "Cancelled";
    }
    return "Stopped";
}

}  // namespace

std::string ReadParamsField(ObjectReader& doc) {
    return ReadParams(doc);
}

std::optional<SeriesParams> ReadGeometryField(ObjectReader& doc, const std::string& params) {
    if (!doc.Has("geometry")) {
        return std::nullopt;
    }
    // A preset replaces any geometry, so one given with it would be silently lost.
    if (params != kParamsAnother) {
        FieldError("geometry", "only allowed with \"params\": \"Another\"");
    }
    return ReadDialogGeometry(doc.Object("geometry"));
}

std::vector<int32_t> ReadPatternField(ObjectReader& doc) {
    // The Dictionary keeps at most 99 letters of a word and would drop the rest unseen.
    std::vector<int32_t> pattern = doc.IntArray("pattern", 1, kStandardLetterCount);
    if (pattern.size() > static_cast<std::size_t>(Dictionary::kMaxLetters)) {
        FieldError("pattern", "must hold at most " + std::to_string(Dictionary::kMaxLetters) + " letters");
    }
    return pattern;
}

std::optional<int32_t> ReadToleranceField(ObjectReader& doc) {
    const std::optional<int64_t> tolerance = doc.OptionalInt("tolerance", kInt32Min, kInt32Max);
    if (!tolerance) {
        return std::nullopt;
    }
    // Every run's fragments are the standard letters' length.
    if (const std::string problem = CheckTolerance(*tolerance, kPresetFragLen); !problem.empty()) {
        FieldError("tolerance", problem);
    }
    return static_cast<int32_t>(*tolerance);
}

RunRequest ReadRunRequest(const nlohmann::json& document) {
    ObjectReader doc(document, "");
    RunRequest request;
    request.Params = ReadParamsField(doc);
    request.Geometry = ReadGeometryField(doc, request.Params);
    request.Pattern = ReadPatternField(doc);
    request.Noise = static_cast<int32_t>(doc.Int("noise", 0, kInt32Max));
    request.Known = doc.Bool("known");
    request.Seed = static_cast<uint32_t>(doc.Int("seed", 0, kUint32Max));
    request.Tolerance = ReadToleranceField(doc);
    doc.Finish();
    return request;
}

OutJson RunRequestJson(const RunRequest& request) {
    OutJson doc = OutJson::object();
    doc["params"] = request.Params;
    if (request.Geometry) {
        const SeriesParams& p = *request.Geometry;
        doc["geometry"] = {{"AMid", p.AMid}, {"BMid", p.BMid}, {"BMax", p.BMax}, {"TMin", p.TMin}, {"TMax", p.TMax}};
    }
    doc["pattern"] = request.Pattern;
    doc["noise"] = request.Noise;
    doc["known"] = request.Known;
    doc["seed"] = request.Seed;
    if (request.Tolerance) {
        doc["tolerance"] = *request.Tolerance;
    }
    return doc;
}

void AdmitRun(const RunRequest& request, uint64_t budgetBytes) {
    if (request.Geometry) {
        SeriesTask task;
        Lcg rng;
        MakeFreshTask(task, rng);
        ApplyOwnGeometry(task, request, budgetBytes);
    }
}

RunResult ExecuteRun(const RunRequest& request, std::ostream& diag, uint64_t budgetBytes, DivisionProgress* progress) {
    RunResult result;
    SeriesTask& task = result.Task;
    Lcg rng;
    MakeFreshTask(task, rng);
    rng.Seed(request.Seed);
    if (request.Geometry) {
        ApplyOwnGeometry(task, request, budgetBytes);
    }
    Dictionary dictionary;
    TypePattern(dictionary, request.Pattern);
    result.Outcome =
        RunExperiment(task, dictionary, rng, request.Known, request.Noise, request.Params, diag, budgetBytes, progress);
    result.Tolerance = request.Tolerance.value_or(DefaultTolerance(task.FragLen));
    if (result.Outcome.Status == RunStatus::Completed) {
        Measure(result, request.Known);
    }
    return result;
}

bool DivideAgain(RunResult& result, bool knownCount, std::ostream& diag, uint64_t budgetBytes) {
    SeriesTask& task = result.Task;
    if (result.Outcome.Status != RunStatus::Completed || !task.Pattern) {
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
    Measure(result, knownCount);
    return true;
}

OutDocument RunResultDocument(const RunResult& result) {
    const SeriesTask& task = result.Task;
    const RunOutcome& outcome = result.Outcome;
    OutDocument doc;
    doc.Add("status", StatusName(outcome.Status));
    doc.Add("message", outcome.Status == RunStatus::Completed ? OutJson(nullptr) : OutJson(outcome.Message));
    doc.Add("preset_applied", outcome.PresetApplied);
    AddGeneratedFields(doc, task);
    OutDocument estimation;
    estimation.Add("cost", OptionalJson(outcome.Cost));
    estimation.Add("positions", PositionsSlice(task.Estimation));
    estimation.Add("series_ends", SeriesEndsSlice(task.Estimation));
    estimation.Add("samples", SamplesSlice(task.Estimation));
    doc.Add("estimation", std::move(estimation));
    const NoiseRatios ratios = ComputeNoiseRatios(task);
    doc.Add("nsr", OptionalJson(ratios.InsideFragments.Value()));
    doc.Add("all_nsr", OptionalJson(ratios.All.Value()));
    doc.Add("seed", outcome.Seed);
    doc.Add("metrics", result.Metrics ? MetricsJson(*result.Metrics) : OutJson(nullptr));
    return doc;
}

OutJson RunResultJson(const RunResult& result) {
    return RunResultDocument(result).ToJson();
}

}  // namespace quorvane
