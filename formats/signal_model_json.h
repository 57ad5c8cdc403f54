#pragma once

#include <nlohmann/json.hpp>

#include "core/alphabet.h"
#include "io/json/json_input.h"
#include "io/json/json_output.h"
#include "run/signal_model.h"

namespace quorvane {

/**
 * The model fields of a document, each optional: "variants": {"gains": [g, ...], "stretches":
 * [r, ...]} (numbers; each list non-empty, a stretch positive), "fragment_cost": c (0..2147483647),
 * "background": {"median": W} (W odd, or 0 for the whole sequence's median) or {"constant": b},
 * and "background_samples": true to hand the background back. Refusals name the field.
 */
SignalModel ReadSignalModel(ObjectReader& doc);

/**
 * "letters" given as takes: an array whose entries are letters (arrays of samples) or arrays of
 * takes of one letter (arrays of arrays of samples). Fills `letters` with each letter's first
 * take and `takes` with all of them (left empty when every letter has one take).
 */
void ReadLettersWithTakes(const nlohmann::json& value, std::vector<std::vector<int32_t>>& letters, LetterTakes& takes);

/**
 * One {"gain": g, "stretch": r} per fragment of `division` (with "take" when a letter has several),
 * the variant each fragment showed; series s shows letter s of `pattern`.
 */
OutJson FragmentVariantsJson(const Alphabet& alphabet, const Word& pattern, const SeriesSignal& division);

/** The model as a document gives it ("variants", "fragment_cost", "background"), nothing for the defaults. */
void AddSignalModel(OutJson& out, const SignalModel& model);

}  // namespace quorvane
