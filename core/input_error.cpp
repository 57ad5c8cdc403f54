/*
 * Builds the single-line texts in which refusals reach the user: the pieces passed in are quoted
 * or escaped first, then joined into the message that InputError carries.
 */
#include "core/input_error.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace quorvane {

using nlohmann::json;

// The base class is initialised before the members, so what() is built from `field` while it still
// holds its text; the move into m_field comes after.
InputError::InputError(std::string field, std::string problem)
    : std::runtime_error("field " + Quote(field) + ": " + OneLine(problem)),
      m_field(std::move(field)),
      m_problem(OneLine(problem)) {}

void FieldError(const std::string& path, const std::string& problem) {
    throw InputError(path, problem);
}

std::string Quote(const std::string& text) {
    // Indent -1 keeps the literal on one line, and the replace handler substitutes U+FFFD for bad
    // UTF-8 where the default would throw.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string OneLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, keeping UTF-8 text whole; a tab becomes \x09.
        if (byte < 0x20 || byte == 0x7f) {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        } else {
            line.push_back(c);
        }
    }
    return line;
}

std::string Mebibytes(long double bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0Lf MiB", bytes / (1024.0L * 1024.0L));
    return text;
}

std::string RangeProblem(int64_t lo, int64_t hi) {
    return "must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
}

}  // namespace quorvane
