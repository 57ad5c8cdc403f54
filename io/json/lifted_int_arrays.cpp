#include "io/json/lifted_int_arrays.h"

#include <cstring>
#include <optional>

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

// Where the scan stands and the next quote, '[' and ']' from there, each looked for again only once
// the scan has passed it, so that the text is searched once for each of them.
class Scan {
public:
    explicit Scan(std::string_view text)
        : text_(text), quote_(Next(text, '"', 0)), open_(Next(text, '[', 0)), close_(Next(text, ']', 0)) {}

    std::size_t Quote() { return Ahead(quote_, '"'); }
    std::size_t Open() { return Ahead(open_, '['); }
    std::size_t Close() { return Ahead(close_, ']'); }
    void MoveTo(std::size_t at) { at_ = at; }

private:
    std::size_t Ahead(std::size_t& cached, char c) const {
        if (cached != kNone && cached < at_) {
            cached = Next(text_, c, at_);
        }
        return cached;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t quote_;
    std::size_t open_;
    std::size_t close_;
};

// The array of integers `text` holds at `open` up to its first ']' at `close`, packed, or nullopt.
std::optional<std::vector<std::uint8_t>> ReadArray(std::string_view text, std::size_t open, std::size_t close,
                                                   const LiftPricing& pricing) {
    const std::string_view array = text.substr(open, close - open + 1);
    const std::optional<IntArrayExtent> extent = FindIntArray(array);
    if (!extent) {
        return std::nullopt;
    }
    const uint64_t price = LiftedArrayBytes(extent->Count);
    pricing.Charge(price);
    std::vector<std::uint8_t> packed(extent->Count * sizeof(int32_t));
    if (!ParseIntArray(array, *extent, packed.data())) {
        pricing.Refund(price);  // the parser reads it instead, at its own price
        return std::nullopt;
    }
    return packed;
}

}  // namespace

uint64_t LiftedArrayBytes(std::size_t count) {
    return 64 + 2 * sizeof(int32_t) * static_cast<uint64_t>(count);
}

LiftedIntArrays LiftIntArrays(std::string_view text, std::size_t padding, const LiftPricing& pricing) {
    LiftedIntArrays out;
    std::vector<std::size_t> ends;  // where each lifted array's text ends, past its ']'
    Scan scan(text);
    std::size_t at = 0;  // where the scan stands, outside any string
    for (;;) {
        scan.MoveTo(at);
        const std::size_t quote = scan.Quote();
        const std::size_t open = scan.Open();
        if (open != kNone && (quote == kNone || open < quote)) {
            scan.MoveTo(open + 1);
            const std::size_t close = scan.Close();
            // An array with a '[' or a string before its first ']' holds more than integers; the
            // ones tried are therefore apart, and each byte is read for at most one of them.
            const std::size_t nextOpen = scan.Open();
            const std::size_t nextQuote = scan.Quote();
            at = open + 1;
            if (close != kNone && (nextOpen == kNone || close < nextOpen) &&
                (nextQuote == kNone || close < nextQuote)) {
                if (std::optional<std::vector<std::uint8_t>> packed = ReadArray(text, open, close, pricing)) {
                    out.Arrays.push_back({open, std::move(*packed)});
                    ends.push_back(close + 1);
                    at = close + 1;
                }
            }
            continue;
        }
        if (quote == kNone) {
            break;
        }
        if (Escaped(text, quote)) {
            at = quote + 1;  // not a string's start; the parser refuses the backslash before it
            continue;
        }
        const std::size_t end = NextUnescapedQuote(text, quote + 1);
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
