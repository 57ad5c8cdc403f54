/*
 * Checks a signal model's settings as it applies them, reporting a bad one as an error on its
 * field. ApplySignalModel writes the price and the variants into a task, while BackgroundOf gives
 * one value per sample for TakeBackground to subtract. LongestWaveform works out a length from
 * sizes and stretches alone, rendering nothing.
 */
#include "run/signal_model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/alphabet.h"
#include "core/background.h"
#include "core/input_error.h"

namespace quorvane {

void ApplySignalModel(SeriesTask& task, const SignalModel& model, const LetterTakes& takes) {
    if (model.FragmentCost < 0 || model.FragmentCost > kMostFragmentCost) {
        FieldError("fragment_cost", RangeProblem(0, kMostFragmentCost));
    }
    task.FragmentCost = model.FragmentCost;
    if (!task.Alphabet) {
        return;
    }
    std::string why;
    if (!ApplyVariants(*task.Alphabet, takes.empty() ? SingleTakes(*task.Alphabet) : takes, model.Variants, &why)) {
        FieldError("variants", why);
    }
}

std::vector<int32_t> BackgroundOf(std::span<const int32_t> y, const BackgroundChoice& choice) {
    if (!choice.Median) {
        return std::vector<int32_t>(y.size(), choice.Constant);
    }
    // The sign needs its own test, since -3 % 2 is -1 and would pass the parity one.
    if (choice.Window < 0 || (choice.Window != 0 && choice.Window % 2 == 0)) {
        FieldError("background.median", "must be an odd number of samples, or 0 for the whole sequence's median");
    }
    return RunningMedian(y, choice.Window);
}

void TakeBackground(std::vector<int32_t>& y, std::span<const int32_t> background) {
    std::optional<std::vector<int32_t>> less = LessBackground(y, background);
    if (!less) {
        FieldError("background", "a sample less its background does not fit in 32 bits");
    }
    y = std::move(*less);
}

int32_t LongestWaveform(const std::vector<std::vector<int32_t>>& letters, const LetterTakes& takes,
                        const VariantRule& rule) {
    int64_t longest = 0;
    for (std::size_t l = 0; l < std::max(letters.size(), takes.size()); ++l) {
        // Takes win over the plain shape, and letters[l] is read only past the end of takes, where
        // l is still below letters.size(). The conditional yields a temporary copy, which the
        // const reference keeps alive for the loop.
        const std::vector<std::vector<int32_t>>& mine =
            l < takes.size() ? takes[l] : std::vector<std::vector<int32_t>>{letters[l]};
        for (const std::vector<int32_t>& take : mine) {
            for (const double stretch : rule.Stretches) {
                // Rounds halves away from zero: a stretch of 0.5 on 25 samples gives 13.
                longest = std::max<int64_t>(
                    longest, static_cast<int64_t>(std::round(stretch * static_cast<double>(take.size()))));
            }
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(longest, kInt32Max));
}

}  // namespace quorvane
