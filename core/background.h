#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvane {

/**
 * The running median of `y` over `window` samples: entry i is the median of y[i - window/2 ..
 * i + window/2], the samples of that range that exist (the window is clipped at both ends), and of
 * an even count the lower of the two middle values. `window` must be odd and positive, or 0 for
 * the median of the whole sequence at every sample (an envelope's noise floor). An empty `y`
 * gives none.
 */
std::vector<int32_t> RunningMedian(std::span<const int32_t> y, int64_t window);

/**
 * y[i] - background[i] for every i (the two of one length), or nothing when a difference is not a
 * 32-bit value.
 */
std::optional<std::vector<int32_t>> LessBackground(std::span<const int32_t> y, std::span<const int32_t> background);

}  // namespace quorvane
