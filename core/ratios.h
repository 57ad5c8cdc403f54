#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/series_task.h"

namespace quorvane {

/**
 * A sum of squares of 32-bit samples: each square needs 62 bits and a sequence holds up to 2^31
 * samples, so 128 bits hold any sum exactly, at every noise level.
 */
__extension__ typedef unsigned __int128 EnergySum;

/** Sums of squared noise and squared unobservable samples; the quotient is absent when the denominator is 0. */
struct NoiseRatio {
    EnergySum NoiseEnergy = 0;
    EnergySum SignalEnergy = 0;
    /** NoiseEnergy / SignalEnergy, rounded once from the exact sums. */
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
