/*
 * Turns doubles into text, and text into doubles or 64-bit integers, through to_chars and
 * from_chars, which take no notice of the locale; a formatter whose buffer is too small gives an
 * empty string, and a parser gives nothing unless the whole text was used.
 */
#include "io/numbers.h"

#include <charconv>
#include <system_error>

namespace quorvane {

std::string FormatDouble(double v) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

std::string FormatFixed(double v, int decimals) {
    // A double's fixed form needs at most 309 digits before the point.
    char text[400];
    // A sign, 309 digits and the point leave room for 89 decimals of the largest doubles; when the
    // text does not fit, ec is set and the result is empty.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

std::string FormatGeneral(double v, int digits) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

std::optional<double> ParseDouble(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> ParseInteger(std::string_view text, IntegerProblem& problem) {
    // from_chars takes a minus but no plus: one plus before a digit is dropped first.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars runs past all the digits even when the value does not fit, so
    // "99999999999999999999" ends at the text's end and is TooLarge, while the same digits with an
    // "x" after them are NotANumber.
    if (ec == std::errc::result_out_of_range && end == text.data() + text.size()) {
        problem = IntegerProblem::TooLarge;
        return std::nullopt;
    }
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        problem = IntegerProblem::NotANumber;
        return std::nullopt;
    }
    problem = IntegerProblem::None;
    return value;
}

}  // namespace quorvane
