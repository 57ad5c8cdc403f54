#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

/**
 * The values of a value axis over lowest..highest (sample units), drawn `pixelsPerUnit` pixels a
 * unit: the multiples, ascending, of the smallest step of 1, 2 or 5 times a power of ten that puts
 * two neighbouring values at least `gapPixels` apart. Empty when lowest > highest or the scale is
 * not positive.
 */
std::vector<int64_t> ValueTicks(int64_t lowest, int64_t highest, double pixelsPerUnit, double gapPixels);

/** The step ValueTicks would use for the same scale and gap (1 at the least). */
int64_t ValueStep(double pixelsPerUnit, double gapPixels);

/** A value axis label: the value's decimal text with a space every three digits when it is long, "−" for minus. */
std::string ValueLabel(int64_t value);

}  // namespace quorvane
