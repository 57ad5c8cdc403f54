#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/alphabet.h"
#include "core/dictionary.h"
#include "core/ratios.h"
#include "run/experiment.h"
#include "run/json_input.h"
#include "run/task_setup.h"

namespace quorvane::cli {
namespace {

struct RunInput {
    std::string Params;
    std::optional<SeriesParams> Geometry;
    std::vector<int32_t> Pattern;
    int32_t Noise = 0;
    bool Known = false;
    uint32_t Seed = 0;
};

std::string ReadParams(ObjectReader& doc) {
    std::string params = doc.String("params");
    if (!IsParamsChoice(params)) {
        FieldError("params", "must be one of \"200 (Standard)\", \"600 (Standard)\", \"1200 (Standard)\", \"Another\"");
    }
    return params;
}

RunInput ReadRunInput(const nlohmann::json& document) {
    ObjectReader doc(document, "");
    RunInput in;
    in.Params = ReadParams(doc);
    if (doc.Has("geometry")) {
        // A preset replaces any geometry, so one given with it would be silently lost.
        if (in.Params != kParamsAnother) {
            FieldError("geometry", "only allowed with \"params\": \"Another\"");
        }
        in.Geometry = ReadDialogGeometry(doc.Object("geometry"));
    }
    // The Dictionary keeps at most 99 letters of a word and would drop the rest unseen.
    in.Pattern = doc.IntArray("pattern", 1, kStandardLetterCount);
    if (in.Pattern.size() > static_cast<std::size_t>(Dictionary::kMaxLetters)) {
        FieldError("pattern", "must hold at most " + std::to_string(Dictionary::kMaxLetters) + " letters");
    }
    in.Noise = static_cast<int32_t>(doc.Int("noise", 0, kInt32Max));
    in.Known = doc.Bool("known");
    in.Seed = static_cast<uint32_t>(doc.Int("seed", 0, kUint32Max));
    doc.Finish();
    return in;
}

// The dialog's acceptance, then the run's own memory price (the known count is priced at KMax), so
// a size that cannot fit is an input error rather than a stopped run.
void ApplyOwnGeometry(SeriesTask& task, const RunInput& in) {
    const int32_t patternCount = static_cast<int32_t>(in.Pattern.size());
    AcceptDialogGeometry(task, *in.Geometry, patternCount, "geometry");
    SeriesTask probe;
    probe.SetBounds(task.BMax + task.FragLen, task.AMid, task.BMid, task.TMin, task.TMax, kPresetFragLen);
    RequireFits("geometry", PriceRun(GeometryOf(probe), patternCount, in.Known, CliBudget()));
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

OutJson RunDocument(const SeriesTask& task, const RunOutcome& outcome) {
    OutJson doc = OutJson::object();
    doc["status"] = outcome.Status == RunStatus::Completed ? "Completed" : "Stopped";
    doc["message"] = outcome.Status == RunStatus::Stopped ? OutJson(outcome.Message) : OutJson(nullptr);
    doc["preset_applied"] = outcome.PresetApplied;
    AddGeneratedFields(doc, task);
    OutJson estimation = OutJson::object();
    estimation["cost"] = OptionalJson(outcome.Cost);
    estimation["positions"] = PositionsJson(task.Estimation);
    estimation["series_ends"] = SeriesEndsJson(task.Estimation);
    estimation["samples"] = SamplesJson(task.Estimation);
    doc["estimation"] = std::move(estimation);
    const NoiseRatios ratios = ComputeNoiseRatios(task);
    doc["nsr"] = OptionalJson(ratios.InsideFragments.Value());
    doc["all_nsr"] = OptionalJson(ratios.All.Value());
    return doc;
}

}  // namespace

OutJson RunCommand(const nlohmann::json& input, std::ostream& diag) {
    const RunInput in = ReadRunInput(input);
    Lcg rng;
    SeriesTask task;
    MakeFreshTask(task, rng);
    rng.Seed(in.Seed);
    if (in.Geometry) {
        ApplyOwnGeometry(task, in);
    }
    Dictionary dictionary;
    TypePattern(dictionary, in.Pattern);
    const RunOutcome outcome = RunExperiment(task, dictionary, rng, in.Known, in.Noise, in.Params, diag, CliBudget());
    return RunDocument(task, outcome);
}

}  // namespace quorvane::cli
