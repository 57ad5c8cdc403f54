#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// Numbers in files and documents never depend on the locale: Qt sets the C library to the user's
// at start, and under Russian settings printf writes "0,5" and strtod stops at "0.5"'s point.

/** `v` in the shortest form that reads back to the same double ("0.1", "1e+300"). */
std::string FormatDouble(double v);

/** `v` rounded to `decimals` places after a point, as printf's "%.*f" in the C locale. */
std::string FormatFixed(double v, int decimals);

/** `v` with `digits` significant digits, as printf's "%.*g" in the C locale. */
std::string FormatGeneral(double v, int digits);

/**
 * The whole of `text` as a double written with a point: no blanks, no sign but a leading minus,
 * nothing after the number; nothing for any other text or a value beyond the double's range.
 * "nan" and "inf" are read as such; callers that want a finite value check it.
 */
std::optional<double> ParseDouble(std::string_view text);

/** Why ParseInteger refused a text: not a whole number at all, or one beyond 64 bits. */
enum class IntegerProblem { None, NotANumber, TooLarge };

/**
 * The whole of `text` as a decimal integer: one leading sign ('+' or '-') at most, digits only,
 * nothing after them. `problem` says why nothing was returned.
 */
std::optional<int64_t> ParseInteger(std::string_view text, IntegerProblem& problem);

}  // namespace quorvane
