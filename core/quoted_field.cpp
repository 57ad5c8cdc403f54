/*
 * Quotes a field, cutting before OneLine escapes it; exactly 24 bytes get no dots.
 */
#include "core/quoted_field.h"

#include "core/input_error.h"

namespace quorvane {

std::string QuotedField(std::string_view field) {
    constexpr std::size_t kLongest = 24;
    return '"' + OneLine(field.substr(0, kLongest)) + (field.size() > kLongest ? "...\"" : "\"");
}

}  // namespace quorvane
