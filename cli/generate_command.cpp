/*
 * Builds one noisy series from a JSON request and returns it as a document that shares ownership
 * of the task.
 */
#include <memory>
#include <utility>

#include "cli/commands.h"
#include "core/series_generator.h"
#include "formats/generate_document.h"
#include "formats/task_json.h"
#include "run/task_setup.h"

namespace quorvane::cli {

CommandOutput GenerateCommand(nlohmann::json input) {
    const GenerateInput in = ReadGenerateInput(input);
    input = nullptr;
    Lcg rng;
    auto task = std::make_shared<SeriesTask>();
    MakeFreshTask(*task, rng);
    // Seeded only after MakeFreshTask has had the generator at its start state, so the requested
    // seed governs the series and its noise, not that setup.
    rng.Seed(in.Seed);
    SetRunGeometry(*task, in);
    task->NoiseLevel = in.Noise;
    task->Pattern = MakePattern(in.Pattern);
    if (!BuildSeries(*task, rng)) {
        FieldError("geometry", "the generator found no admissible place for the fragments");
    }
    AddNoise(task->Observable, task->NoiseLevel, task->Unobservable, task->Noise, rng);
    OutDocument doc;
    AddGeneratedFields(doc, *task);
    return {std::move(task), std::move(doc)};
}

}  // namespace quorvane::cli
