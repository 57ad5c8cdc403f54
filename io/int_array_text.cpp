#include "io/int_array_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane {

namespace {

constexpr uint64_t kEveryByte(uint8_t b) {
    return 0x0101010101010101ull * b;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && IsBlank(*p)) {
        ++p;
    }
    return p;
}

// Bit i set where p[i] is a comma, for i = 0..63.
uint64_t CommaMask(const char* p) {
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, comma)))} << (16 * i);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        mask |= uint64_t{p[i] == ','} << i;
    }
    return mask;
#endif
}

// The number the digits 0..9 in the bytes of `v` write, the first in its lowest byte, with zeros
// before them: summed pairwise three times.
uint32_t DigitsValue(uint64_t v) {
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
    v = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFull;
    return static_cast<uint32_t>(v);
}

// The number with this sign and magnitude, negated by arithmetic: signs follow no pattern.
int32_t Signed(bool negative, uint32_t magnitude) {
    const uint32_t flip = 0u - static_cast<uint32_t>(negative);
    return static_cast<int32_t>((magnitude ^ flip) - flip);
}

// One entry of any form JSON allows here, blanks around it, and what must follow: a comma, or the
// array's ']' for its last entry. Where it ends, or null if it is not such an entry.
const char* SlowEntry(const char* p, const char* end, bool last, int32_t& out) {
    p = SkipBlanks(p, end);
    const char* digits = p < end && *p == '-' ? p + 1 : p;
    if (digits >= end || !IsDigit(*digits) || (*digits == '0' && digits + 1 < end && IsDigit(digits[1]))) {
        return nullptr;  // no number, or a leading zero JSON forbids
    }
    const auto [after, problem] = std::from_chars(p, end, out);
    if (problem != std::errc()) return nullptr;  // beyond 32 bits
    p = SkipBlanks(after, end);
    if (last ? p != end : (p >= end || *p != ',')) {
        return nullptr;  // a fraction, an exponent or anything else leaves the array to the parser
    }
    return p + 1;
}

// The entries of the 64 bytes from `p` that end at a comma there, written from `out` on, as long as
// each is one to seven digits after an optional '-', right up to its comma, with no leading zero.
// Each entry starts after the comma before it, so the entries are read independently of each
// other's lengths. How many it took; `p` is moved past them.
std::size_t FastEntries(const char*& p, const char* end, std::size_t most, unsigned char* out) {
    const auto room = static_cast<std::size_t>(end - p);
    uint64_t commas = CommaMask(p);
    if (room < 64) {
        commas &= (uint64_t{1} << room) - 1;
    }
    const char* const chunk = p;
    const char* at = p;
    std::size_t taken = 0;
    while (commas != 0 && taken < most) {
        const char* comma = chunk + std::countr_zero(commas);
        commas &= commas - 1;
        const bool negative = *at == '-';
        const char* digits = at + static_cast<int>(negative);
        // The entry's length is known from its comma; its bytes must all be digits.
        const std::ptrdiff_t count = comma - digits;
        uint64_t word = 0;
        std::memcpy(&word, digits, sizeof word);
        const uint64_t t = word ^ kEveryByte('0');  // digits become 0..9, every other byte more
        const uint64_t notDigits = ((t + kEveryByte(0x76)) | t) & kEveryByte(0x80);
        const int bits = 8 * static_cast<int>(std::clamp<std::ptrdiff_t>(count, 1, 7));
        const bool plain = (count >= 1) & (count <= 7) & ((notDigits & ((uint64_t{1} << bits) - 1)) == 0) &
                           !((count > 1) & ((t & 0xFF) == 0));  // no leading zero
        if (!plain) {
            break;
        }
        const int32_t entry = Signed(negative, DigitsValue(t << (64 - bits)));
        std::memcpy(out + taken * sizeof entry, &entry, sizeof entry);
        ++taken;
        at = comma + 1;
    }
    p = at;
    return taken;
}

// Arrays of this much text and more are read in two halves side by side: a sequence of millions of
// samples, whose reading is most of a command's time beside the division.
constexpr std::size_t kHalvesFrom = std::size_t{1} << 20;

// Commas counted 64 bytes at a time; the last block's bits past the text are dropped.
std::size_t CountCommas(std::string_view text) {
    std::size_t commas = 0;
    for (std::size_t at = 0; at < text.size(); at += 64) {
        uint64_t mask = CommaMask(text.data() + at);
        if (text.size() - at < 64) {
            mask &= (uint64_t{1} << (text.size() - at)) - 1;
        }
        commas += static_cast<std::size_t>(std::popcount(mask));
    }
    return commas;
}

}  // namespace

std::optional<IntArrayExtent> FindIntArray(std::string_view text) {
    if (text.empty() || text.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view inside = text.substr(0, close).substr(1);
    // An array whose first entry cannot be a number is not counted, nor priced, at all.
    const char* first = SkipBlanks(inside.data(), inside.data() + inside.size());
    if (first == inside.data() + inside.size() || (*first != '-' && !IsDigit(*first))) {
        return std::nullopt;
    }
    IntArrayExtent extent{close + 1, 0, 0, 0};
    const std::size_t split = extent.Length >= kHalvesFrom ? inside.find(',', inside.size() / 2) : inside.npos;
    if (split == inside.npos) {
        extent.Count = CountCommas(inside) + 1;
    } else {
        extent.Split = split;
        extent.FirstHalfCount = CountCommas(inside.substr(0, split)) + 1;
        extent.Count = extent.FirstHalfCount + CountCommas(inside.substr(split + 1)) + 1;
    }
    return extent;
}

namespace {

// The `count` entries from `p` whose last ends at `end` (the array's ']', or the comma where the
// array was split).
bool ParseRun(const char* p, const char* end, std::size_t count, unsigned char* out) {
    std::size_t k = 0;
    // The commas are one fewer than the entries, so every entry but the last can end at one; the
    // last, and any with blanks or many digits, is read on its own.
    while (k + 1 < count) {
        const std::size_t taken = FastEntries(p, end, count - 1 - k, out + k * sizeof(int32_t));
        k += taken;
        if (taken == 0) {
            int32_t entry = 0;
            p = SlowEntry(p, end, false, entry);
            if (p == nullptr) return false;
            std::memcpy(out + k * sizeof entry, &entry, sizeof entry);
            ++k;
        }
    }
    int32_t last = 0;
    if (SlowEntry(p, end, true, last) == nullptr) {
        return false;
    }
    std::memcpy(out + k * sizeof last, &last, sizeof last);
    return true;
}

}  // namespace

bool ParseIntArray(std::string_view text, IntArrayExtent extent, unsigned char* out) {
    const char* begin = text.data() + 1;
    const char* const end = text.data() + extent.Length - 1;  // its ']'
    if (extent.Split == 0) {
        return ParseRun(begin, end, extent.Count, out);
    }
    const std::size_t first = extent.FirstHalfCount;
    bool secondRead = false;
    std::thread second;
    try {
        second = std::thread([&] {
            secondRead = ParseRun(begin + extent.Split + 1, end, extent.Count - first, out + first * sizeof(int32_t));
        });
    } catch (const std::system_error&) {
        return ParseRun(begin, end, extent.Count, out);  // no thread to be had: one after the other
    }
    const bool firstRead = ParseRun(begin, begin + extent.Split, first, out);
    second.join();
    return firstRead && secondRead;
}

}  // namespace quorvane
