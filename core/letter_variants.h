#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

/**
 * The ways a letter may sound: every gain at every stretch of every take. Gains and stretches are
 * tried in the order given; both lists must be non-empty, every value finite and every stretch
 * positive. The defaults, one gain 1 and one stretch 1, leave a letter as it is.
 */
struct VariantRule {
    std::vector<double> Gains{1.0};
    std::vector<double> Stretches{1.0};

    /** True for the defaults: each list holds exactly 1. */
    bool IsIdentity() const;
    friend bool operator==(const VariantRule&, const VariantRule&) = default;
};

/** One integer waveform a letter may take, with where it came from (Take numbered from 1). */
struct LetterVariant {
    std::vector<int32_t> Samples;
    int32_t Take = 1;
    double Gain = 1.0;
    double Stretch = 1.0;
};

/** The most samples a variant may have: a stretch beyond it is refused. */
inline constexpr int64_t kMostVariantSamples = 100000;
/** The most samples all variants of an alphabet may hold together. */
inline constexpr int64_t kMostVariantSamplesInAll = 20000000;

/**
 * The letter `letter` (n >= 1 samples) stretched by `stretch` and scaled by `gain`:
 * m = round(stretch * n) samples (halves away from zero); for m >= 2 sample j is the linear
 * interpolation of the letter at x = j * (n - 1) / (m - 1) (i = floor(x), t = x - i,
 * v = w[i] + (w[i + 1] - w[i]) * t, and v = w[n - 1] at the last sample), for m = 1 the first
 * sample; then gain * v rounded half away from zero. Nothing (and `why` says so) when m is below 1
 * or above kMostVariantSamples, or a sample would not be a 32-bit value.
 */
std::optional<std::vector<int32_t>> RenderVariant(const std::vector<int32_t>& letter, double gain, double stretch,
                                                  std::string* why = nullptr);

/**
 * Every variant of one letter given by its takes: takes in order, within a take every stretch in
 * order, within a stretch every gain in order. Nothing (and `why` says which) when a variant
 * cannot be rendered.
 */
std::optional<std::vector<LetterVariant>> VariantsOf(const std::vector<std::vector<int32_t>>& takes,
                                                     const VariantRule& rule, std::string* why = nullptr);

}  // namespace quorvane
