#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/letter_variants.h"
#include "core/series_task.h"

namespace quorvane {

/** What is taken from the samples before a division: a running median of Window samples (odd, or 0 for the whole
 * sequence's median) or a constant. */
struct BackgroundChoice {
    bool Median = true;
    int64_t Window = 0;
    int32_t Constant = 0;
    friend bool operator==(const BackgroundChoice&, const BackgroundChoice&) = default;
};

/**
 * What a real signal needs beyond the generated model: the variants every letter may take, a
 * price per fragment, and a background under the fragments (with whether to hand it back).
 * The defaults leave everything as it is without them.
 */
struct SignalModel {
    VariantRule Variants;
    int64_t FragmentCost = 0;
    std::optional<BackgroundChoice> Background;
    bool BackgroundSamples = false;

    /** True when nothing differs from the defaults. */
    bool IsPlain() const { return Variants.IsIdentity() && FragmentCost == 0 && !Background && !BackgroundSamples; }
    friend bool operator==(const SignalModel&, const SignalModel&) = default;
};

/** The takes of letters as given: takes[l - 1] holds letter l's takes, its shape first. */
using LetterTakes = std::vector<std::vector<std::vector<int32_t>>>;

/**
 * Gives task.Alphabet the model's variants of `takes` (none given: each letter's shape alone) and
 * the task its price per fragment. Throws InputError naming "variants" when a variant cannot be
 * rendered, and "fragment_cost" for a price outside 0..2147483647.
 */
void ApplySignalModel(SeriesTask& task, const SignalModel& model, const LetterTakes& takes = {});

/** The background `choice` finds under `y` (one value per sample). Throws InputError naming "background" for an even
 * window. */
std::vector<int32_t> BackgroundOf(std::span<const int32_t> y, const BackgroundChoice& choice);

/** y less `background`, in place; InputError naming "background" when a difference is beyond 32 bits. */
void TakeBackground(std::vector<int32_t>& y, std::span<const int32_t> background);

/** The longest waveform the model lets `letters` (with `takes`, when given) show; 0 for none. */
int32_t LongestWaveform(const std::vector<std::vector<int32_t>>& letters, const LetterTakes& takes,
                        const VariantRule& rule);

}  // namespace quorvane
