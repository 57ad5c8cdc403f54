#pragma once

// The series parameters' bounds (A_mid, B_mid, T_min, T_max and B): a task's, a preset's, and the
// ones offered for a sequence of a given length, with the dialog's check of them.

#include <cstdint>
#include <optional>
#include <string>

#include "algorithms/params_check.h"

namespace quorvane {

struct SeriesTask;

/** The bounds `task` holds, as the series parameters dialog shows them. */
SeriesParams BoundsOf(const SeriesTask& task);

/** The bounds of the preset of `n` samples (200, 600 or 1200) with the standard letters. */
SeriesParams PresetBounds(int32_t n);

/**
 * The fewest samples any bounds fit with letters of `fragLen` samples: T_min must exceed the
 * letters' length and B = N - fragLen must be at least T_min, so N >= 2 fragLen + 1.
 */
int64_t ShortestBoundedLength(int32_t fragLen);

/**
 * The bounds a sequence of `n` samples starts from when the user has none that fit: the presets'
 * distances (T_min 40 and T_max 135 for letters of 20 samples, in the same proportion to other
 * lengths), kept within B = n - fragLen, laid out as SetGeometry lays them. `n` is at least
 * ShortestBoundedLength(fragLen).
 */
SeriesParams DefaultBounds(int32_t n, int32_t fragLen);

/**
 * Empty when the series parameters dialog accepts `bounds` for `fragLen`-sample letters and the
 * generator can place their fragments; otherwise the dialog's message.
 */
std::string RefuseBounds(const SeriesParams& bounds, int32_t fragLen);

/**
 * The bounds offered for a sequence of `n` samples: `last` (the user's last bounds, with B set to
 * n - fragLen) when they pass RefuseBounds, else DefaultBounds.
 */
SeriesParams BoundsForLength(int32_t n, int32_t fragLen, const std::optional<SeriesParams>& last);

}  // namespace quorvane
