#include "io/json/lifted_int_arrays.h"

#include <cstring>
#include <optional>
#include <utility>

#include "io/json/int_array_text.h"

namespace quorvane {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The first `c` of `text` at or after `from`, or kNone.
std::size_t Next(std::string_view text, char c, std::size_t from) {
    if (from >= text.size()) {
        return kNone;
    }
    const void* at = std::memchr(text.data() + from, c, text.size() - from);
    return at == nullptr ? kNone : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
}

// A quote after an odd run of backslashes is escaped, wherever it stands, as a JSON parser's scan
// for strings takes it.
bool Escaped(std::string_view text, std::size_t quote) {
    std::size_t run = 0;
    while (run < quote && text[quote - 1 - run] == '\\') {
        ++run;
    }
    return run % 2 == 1;
}

std::size_t NextUnescapedQuote(std::string_view text, std::size_t from) {
    std::size_t q = Next(text, '"', from);
    while (q != kNone && Escaped(text, q)) {
        q = Next(text, '"', q + 1);
    }
    return q;
}

// The array of integers that starts `text` (at its '['), packed, with its length up to and
// including its ']'; nullopt where it is no such array.
std::optional<std::pair<std::vector<std::uint8_t>, std::size_t>> ReadArray(std::string_view text,
                                                                           const LiftPricing& pricing) {
    const std::optional<IntArrayExtent> extent = FindIntArray(text);
    if (!extent) {
        return std::nullopt;
    }
    const uint64_t price = LiftedArrayBytes(extent->Count);
    pricing.Charge(price);
    std::vector<std::uint8_t> packed(extent->Count * sizeof(int32_t));
    if (!ParseIntArray(text, *extent, packed.data())) {
        pricing.Refund(price);  // the parser reads it instead, at its own price
        return std::nullopt;
    }
    return std::pair{std::move(packed), extent->Length};
}

}  // namespace

uint64_t LiftedArrayBytes(std::size_t count) {
    return 64 + 2 * sizeof(int32_t) * static_cast<uint64_t>(count);
}

LiftedIntArrays LiftIntArrays(std::string_view text, std::size_t padding, const LiftPricing& pricing) {
    LiftedIntArrays out;
    std::vector<std::size_t> ends;  // where each lifted array's text ends, past its ']'
    std::size_t at = 0;             // where the scan stands, outside any string
    for (;;) {
        // The next array or string, each found in one pass over the text before it.
        const std::size_t next = FirstOf(text, at, '[', '"', '"');
        if (next == kNone) {
            break;
        }
        if (text[next] == '[') {
            // An array with a '[' or a string before its first ']' holds more than integers
            // (FindIntArray reads no further than the first of them): the ones tried are therefore
            // apart, and each byte is read for at most one of them.
            at = next + 1;
            if (auto read = ReadArray(text.substr(next), pricing)) {
                out.Arrays.push_back({next, std::move(read->first)});
                ends.push_back(next + read->second);
                at = next + read->second;
            }
            continue;
        }
        if (Escaped(text, next)) {
            at = next + 1;  // not a string's start; the parser refuses the backslash before it
            continue;
        }
        const std::size_t end = NextUnescapedQuote(text, next + 1);
        if (end == kNone) {
            break;  // a string left open holds the rest of the text
        }
        at = end + 1;
    }
    if (out.Arrays.empty()) {
        return out;
    }
    std::size_t size = text.size();
    for (std::size_t i = 0; i < ends.size(); ++i) {
        size -= ends[i] - out.Arrays[i].At - 2;
    }
    pricing.Charge(size + padding);
    out.Skeleton.reserve(size + padding);
    std::size_t copied = 0;  // text before this is in the skeleton
    for (std::size_t i = 0; i < ends.size(); ++i) {
        out.Skeleton.append(text.substr(copied, out.Arrays[i].At - copied));
        out.Arrays[i].At = out.Skeleton.size();
        out.Skeleton.append("[]");
        copied = ends[i];
    }
    out.Skeleton.append(text.substr(copied));
    out.Skeleton.append(padding, ' ');
    out.Skeleton.resize(size);
    return out;
}

}  // namespace quorvane
