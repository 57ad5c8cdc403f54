#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "algorithms/params_check.h"
#include "core/series_task.h"

namespace quorvane {

/** A `generate` document: a preset or the dialog's five values, the pattern, the noise and the seed. */
struct GenerateInput {
    std::optional<int32_t> Preset;
    std::optional<SeriesParams> Geometry;
    std::vector<int32_t> Pattern;
    int32_t Noise = 0;
    uint32_t Seed = 0;
};

/** The document read, each field's type and range checked and a refusal naming its field. */
GenerateInput ReadGenerateInput(const nlohmann::json& document);

/**
 * The geometry a run would use put into `task`: the preset, or the dialog's values checked as the
 * dialog checks them, then SetBounds as the run does; refused when the pattern has more letters
 * than series fit or the run would not fit in the memory budget.
 */
void SetRunGeometry(SeriesTask& task, const GenerateInput& in);

}  // namespace quorvane
