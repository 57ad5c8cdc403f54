#include "core/input_error.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace quorvane {

using nlohmann::json;

void FieldError(const std::string& path, const std::string& problem) {
    throw InputError("field " + Quote(path) + ": " + OneLine(problem));
}

std::string Quote(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return text;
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
