/*
 * Turns a parsed `generate` document into a GenerateInput, then into the geometry of a SeriesTask.
 * ReadGenerateInput applies the checks that need only the document; SetRunGeometry adds those that
 * need the finished geometry, such as the pattern's length against KMax and the memory price. The
 * second relies on the first having set exactly one of Preset and Geometry, since it dereferences
 * Geometry whenever Preset is empty.
 */
#include "formats/generate_document.h"

#include <string>

#include "core/alphabet.h"
#include "formats/run_document.h"
#include "formats/task_json.h"
#include "io/json/json_input.h"
#include "run/memory_price.h"
#include "run/task_setup.h"

namespace quorvane {

GenerateInput ReadGenerateInput(const nlohmann::json& document) {
    ObjectReader doc(document, "");
    GenerateInput in;
    if (!doc.Has("preset") && !doc.Has("geometry")) {
        FieldError("preset", "missing; give either \"preset\" or \"geometry\"");
    }
    if (doc.Has("preset") && doc.Has("geometry")) {
        FieldError("geometry", "must not be given together with \"preset\"");
    }
    if (doc.Has("preset")) {
        const int64_t n = doc.Int("preset", kInt32Min, kInt32Max);
        if (n != 200 && n != 600 && n != 1200) {
            FieldError("preset", "must be 200, 600 or 1200");
        }
        // The cast cannot lose anything: only 200, 600 and 1200 get this far.
        in.Preset = static_cast<int32_t>(n);
    } else {
        in.Geometry = ReadDialogGeometry(doc.Object("geometry"));
    }
    in.Pattern = doc.IntArray("pattern", 1, kStandardLetterCount);
    if (in.Pattern.empty()) {
        FieldError("pattern", "must hold at least one letter");
    }
    in.Noise = static_cast<int32_t>(doc.Int("noise", 0, kInt32Max));
    in.Seed = static_cast<uint32_t>(doc.Int("seed", 0, kUint32Max));
    doc.Finish();
    return in;
}

// The geometry the run would use: the preset, or the dialog's values, then SetBounds as the run does.
void SetRunGeometry(SeriesTask& task, const GenerateInput& in) {
    const int32_t patternCount = static_cast<int32_t>(in.Pattern.size());
    if (in.Preset) {
        task.SetGeometry(*in.Preset, kPresetTMin, kPresetTMax, kPresetFragLen);
    } else {
        AcceptDialogGeometry(task, *in.Geometry, patternCount, "geometry", MemoryBudgetFromEnvironment());
    }
    // The bounds are computed from BMax, FragLen and the other values the branch above left in the
    // task, so this call must follow it.
    task.SetBounds(task.BMax + task.FragLen, task.AMid, task.BMid, task.TMin, task.TMax, kPresetFragLen);
    // A pattern of exactly KMax letters still passes.
    if (patternCount > task.KMax) {
        FieldError("pattern", "has " + std::to_string(patternCount) + " letters, more than KMax = " +
                                  std::to_string(task.KMax) + " series fit in this geometry");
    }
    // Priced for the unknown-count division, the cheaper one a run could make of this series.
    RequireFits("geometry", PriceRun(GeometryOf(task), patternCount, false, MemoryBudgetFromEnvironment()));
}

}  // namespace quorvane
