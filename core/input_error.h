#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

/**
 * A problem with the command line or the input document. what() is the single line shown after
 * "quorvane-cli: "; it never contains a line break.
 */
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    /** A problem with one field: what() names it as `field "<path>": <problem>`. */
    InputError(std::string field, std::string problem);

    /** The field's path ("geometry.TMin", "pattern[0]"); empty when the problem is not one field's. */
    const std::string& Field() const { return m_field; }
    /** The problem without the field's name; what() when there is no field. */
    std::string Problem() const { return m_field.empty() ? std::string(what()) : m_problem; }

private:
    std::string m_field;
    std::string m_problem;
};

/** Throws InputError `field "<path>": <problem>`. */
[[noreturn]] void FieldError(const std::string& path, const std::string& problem);

/** `text` as a JSON string literal: quoted, control characters escaped, bad UTF-8 replaced. */
std::string Quote(const std::string& text);

/**
 * `text` on one line: trailing line breaks dropped, every other control character (line breaks
 * included) shown as \xNN, so a message neither breaks its line nor drives the terminal.
 */
std::string OneLine(std::string_view text);

/** "N MiB", rounded, as refusals of memory print sizes. */
std::string Mebibytes(long double bytes);

inline constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
inline constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();

/** "must be an integer from lo to hi", the problem of a number out of its range. */
std::string RangeProblem(int64_t lo, int64_t hi);

}  // namespace quorvane
