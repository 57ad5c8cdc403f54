/*
 * Renders the waveforms a letter may take by resampling each take to a new length and scaling it.
 * VariantsOf walks takes, stretches and gains and calls RenderVariant for each combination. A
 * refusal anywhere ends the whole job with nothing returned, and its reason travels back through
 * `why`, which may be null.
 */
#include "core/letter_variants.h"

#include <cmath>
#include <limits>

namespace quorvane {

bool VariantRule::IsIdentity() const {
    return Gains.size() == 1 && Gains[0] == 1.0 && Stretches.size() == 1 && Stretches[0] == 1.0;
}

std::optional<std::vector<int32_t>> RenderVariant(const std::vector<int32_t>& letter, double gain, double stretch,
                                                  std::string* why) {
    const auto refuse = [&](const char* text) -> std::optional<std::vector<int32_t>> {
        if (why) *why = text;
        return std::nullopt;
    };
    if (letter.empty()) {
        return refuse("a letter has no samples");
    }
    if (!std::isfinite(gain) || !std::isfinite(stretch) || stretch <= 0) {
        return refuse("a gain must be finite and a stretch finite and positive");
    }
    const int64_t n = static_cast<int64_t>(letter.size());
    // Kept as a double until both limits are checked, since a huge stretch could exceed what
    // int64_t holds. Three samples at stretch 0.5 give 1.5, rounded to 2; at 0.1 they give 0 and
    // are refused.
    const double length = std::round(stretch * static_cast<double>(n));
    if (length < 1) {
        return refuse("a stretch leaves a letter no sample");
    }
    if (length > static_cast<double>(kMostVariantSamples)) {
        return refuse("a stretch makes a letter longer than 100000 samples");
    }
    const int64_t m = static_cast<int64_t>(length);
    std::vector<int32_t> out(static_cast<std::size_t>(m));
    for (int64_t j = 0; j < m; ++j) {
        double v = letter[0];
        if (m > 1) {
            // j * (n - 1) and m - 1 are exact in a double, so x is the one rounding of the quotient.
            const double x = static_cast<double>(j * (n - 1)) / static_cast<double>(m - 1);
            // With n = 3 and m = 5, j = 1 gives x = 2 / 4 = 0.5, so i = 0 and t = 0.5, halfway
            // between the first two samples. The last, j = 4, gives x = 2 and i = 2, where there
            // is no next sample to read and the letter's own last value is taken.
            const int64_t i = std::min<int64_t>(static_cast<int64_t>(std::floor(x)), n - 1);
            const double t = x - static_cast<double>(i);
            const double a = letter[static_cast<std::size_t>(i)];
            v = i + 1 < n ? a + (static_cast<double>(letter[static_cast<std::size_t>(i + 1)]) - a) * t : a;
        }
        const double scaled = std::round(gain * v);
        // Checked before the cast, which is undefined for a double out of range; a product that
        // overflowed to infinity is refused here too.
        if (!(std::fabs(scaled) <= static_cast<double>(std::numeric_limits<int32_t>::max()))) {
            return refuse("a gain makes a sample beyond 32 bits");
        }
        out[static_cast<std::size_t>(j)] = static_cast<int32_t>(scaled);
    }
    return out;
}

std::optional<std::vector<LetterVariant>> VariantsOf(const std::vector<std::vector<int32_t>>& takes,
                                                     const VariantRule& rule, std::string* why) {
    if (rule.Gains.empty() || rule.Stretches.empty()) {
        if (why) *why = "gains and stretches must not be empty";
        return std::nullopt;
    }
    std::vector<LetterVariant> variants;
    for (std::size_t t = 0; t < takes.size(); ++t) {
        for (const double stretch : rule.Stretches) {
            for (const double gain : rule.Gains) {
                std::optional<std::vector<int32_t>> samples = RenderVariant(takes[t], gain, stretch, why);
                if (!samples) {
                    return std::nullopt;
                }
                // Two takes, two stretches and three gains give 12 entries, the gain changing
                // fastest; no takes give an empty list, not a refusal.
                variants.push_back({std::move(*samples), static_cast<int32_t>(t + 1), gain, stretch});
            }
        }
    }
    return variants;
}

}  // namespace quorvane
