#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/series_task.h"

namespace quorvane {

/** Sums of squared noise and squared unobservable samples; the quotient is absent when the denominator is 0. */
struct NoiseRatio {
    int64_t NoiseEnergy = 0;
    int64_t SignalEnergy = 0;
    std::optional<double> Value() const;
};

struct NoiseRatios {
    NoiseRatio InsideFragments;  // "NSR": samples inside fragments only
    NoiseRatio All;              // "All NSR": every sample
};

/**
 * The two noise-to-signal ratios of the last run, over i = 0..N-1 but never past the Length of
 * Noise or Unobservable. A fragment counter starting at Pos[0] = 0 decides which samples are
 * inside a fragment, so samples 0..FragLen-1 always count as inside.
 */
NoiseRatios ComputeNoiseRatios(const SeriesTask& task);

/** "<label> = %f" with six decimals, or "<label> = undefined" when the denominator sum is 0. */
std::string FormatRatio(const char* label, const NoiseRatio& ratio);

}  // namespace quorvane
