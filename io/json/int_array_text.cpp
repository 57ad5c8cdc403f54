#include "io/json/int_array_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "core/kernel_set.h"
#include "io/json/wide_int_arrays.h"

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

// The same entries eight at a time, in 512-bit registers: the commas' places taken out of their
// mask at once, each entry's last eight bytes gathered into a lane of its own, checked and turned
// into a number there. Stops before the first entry that is not one to eight bytes of an optional
// '-' and digits with no leading zero, which the caller reads on its own.
#if defined(__x86_64__)
QUORVANE_WIDE_BEGIN
// One bit for each 64-bit lane of a byte mask, set where any of the lane's bytes is.
QUORVANE_WIDE unsigned AnyInLane(uint64_t bytes) {
    bytes |= bytes >> 4;
    bytes |= bytes >> 2;
    bytes |= bytes >> 1;
    return static_cast<unsigned>(_pext_u64(bytes, 0x0101010101010101));
}

// Past the k-th comma (k >= 1) of the block's `commas`.
QUORVANE_WIDE std::size_t PastComma(std::size_t k, uint64_t commas) {
    return static_cast<std::size_t>(std::countr_zero(_pdep_u64(uint64_t{1} << (k - 1), commas))) + 1;
}

// Bit i set where byte i of `block` is one of the blanks JSON allows between tokens. Those four are
// the only bytes that equal the entry of a table by their low four bits.
QUORVANE_WIDE uint64_t BlankMask(__m512i block) {
    const __m512i table =
        _mm512_broadcast_i32x4(_mm_setr_epi8(' ', -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1));
    return _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(table, block), block);
}

QUORVANE_WIDE std::size_t WideEntries(const char*& p, const char* end, std::size_t most, unsigned char* out) {
    const auto room = static_cast<std::size_t>(end - p);
    const __m512i block = _mm512_loadu_si512(p);
    const uint64_t inside = room < 64 ? (uint64_t{1} << room) - 1 : ~uint64_t{0};
    uint64_t commas = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(',')) & inside;
    if (most < 64) {
        commas = _pdep_u64((uint64_t{1} << most) - 1, commas);  // the first `most` of them
    }
    if (commas == 0 || (BlankMask(block) & inside) != 0) {
        return 0;  // blanks are taken out first, by WideSpacedEntries
    }
    const auto n = static_cast<std::size_t>(_mm_popcnt_u64(commas));
    // Byte k of `past`: the place past the k-th comma, where the next entry starts; of `starts`:
    // where the k-th entry starts, the first at 0.
    const __m512i iota =
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i one = _mm512_set1_epi8(1);
    const __m512i past = _mm512_maskz_compress_epi8(commas, _mm512_add_epi8(iota, one));
    const __m512i starts = _mm512_maskz_permutexvar_epi8(~uint64_t{1}, _mm512_sub_epi8(iota, one), past);
    // Byte j of each 64-bit lane holds j; every byte of lane i holds i.
    const __m512i j = _mm512_set1_epi64(0x0706050403020100);
    const __m512i lane =
        _mm512_set_epi64(0x0707070707070707, 0x0606060606060606, 0x0505050505050505, 0x0404040404040404,
                         0x0303030303030303, 0x0202020202020202, 0x0101010101010101, 0);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i nine = _mm512_set1_epi8(9);
    const __m512i eight = _mm512_set1_epi8(8);
    std::size_t taken = 0;
    for (std::size_t g = 0; g < n; g += 8) {
        const std::size_t lanes = std::min<std::size_t>(8, n - g);
        const __m512i pick = _mm512_add_epi8(lane, _mm512_set1_epi8(static_cast<char>(g)));
        const __m512i entryPast = _mm512_permutexvar_epi8(pick, past);
        const __m512i length = _mm512_sub_epi8(_mm512_sub_epi8(entryPast, _mm512_permutexvar_epi8(pick, starts)), one);
        // Lane i, byte j: the text at (its comma - 8 + j); the entry is the lane's last `length` bytes.
        const __m512i w = _mm512_permutexvar_epi8(_mm512_add_epi8(entryPast, _mm512_sub_epi8(j, nine)), block);
        const __m512i reach = _mm512_add_epi8(j, length);
        const uint64_t kept = _mm512_cmpge_epu8_mask(reach, eight);
        const uint64_t first = _mm512_cmpeq_epi8_mask(reach, eight);
        const uint64_t minus = _mm512_mask_cmpeq_epi8_mask(first, w, _mm512_set1_epi8('-'));
        const uint64_t digits = kept & ~minus;
        const __m512i d = _mm512_sub_epi8(w, _mm512_set1_epi8('0'));
        const uint64_t notDigit = _mm512_mask_cmpgt_epu8_mask(digits, d, nine);
        // A leading zero: the first digit 0 and not the lane's last byte.
        const uint64_t firstDigit = ((first & ~minus) | (minus << 1)) & ~uint64_t{0x8080808080808080};
        const uint64_t leadingZero = _mm512_mask_cmpeq_epi8_mask(firstDigit, d, zero);
        const uint64_t badLength = _mm512_cmpgt_epu8_mask(length, eight) | _mm512_cmpeq_epi8_mask(length, zero);
        const unsigned bad =
            (~AnyInLane(digits) & 0xFFu) | AnyInLane(notDigit | leadingZero | badLength) | (~0u << lanes);
        const auto good = static_cast<std::size_t>(std::countr_zero(bad));
        // Digits weighed in pairs, then fours, then the two fours of a lane; zeros stand before them.
        const __m512i pairs = _mm512_maddubs_epi16(_mm512_maskz_mov_epi8(digits, d), _mm512_set1_epi16(0x010A));
        const __m512i fours = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));
        __m512i value =
            _mm512_add_epi64(_mm512_mul_epu32(fours, _mm512_set1_epi64(10000)), _mm512_srli_epi64(fours, 32));
        value = _mm512_mask_sub_epi64(value, static_cast<__mmask8>(AnyInLane(minus)), zero, value);
        _mm256_mask_storeu_epi32(out + (taken * sizeof(int32_t)), static_cast<__mmask8>((1u << good) - 1),
                                 _mm512_cvtepi64_epi32(value));
        taken += good;
        if (good < lanes) {
            // The entry that is not read here starts past the comma before it, or where the block does.
            const std::size_t k = g + good;
            p += k == 0 ? 0 : PastComma(k, commas);
            return taken;
        }
    }
    p += PastComma(n, commas);
    return taken;
}

// Text read with its blanks taken out is taken this much at a time: a stretch that stays in the
// nearest cache while it is read twice, first for its blanks and then for its entries.
constexpr std::size_t kSpacedStretch = 4096;

/** What WideSpacedEntries found. */
struct SpacedStretch {
    std::size_t Taken = 0;  ///< the entries read and written
    bool Blanks = false;    ///< whether its text had blanks
    bool Refused = false;   ///< the text is not an array of integers: a blank splits a token
};

// The offset of the last comma among the `size` bytes from `p` (64 readable before `p + size`),
// or npos where none is: a stretch's last comma lies a few bytes before its end.
QUORVANE_WIDE std::size_t LastComma(const char* p, std::size_t size) {
    for (std::size_t end = size; end > 0;) {
        const std::size_t from = end > 64 ? end - 64 : 0;
        const uint64_t inside = end - from < 64 ? (uint64_t{1} << (end - from)) - 1 : ~uint64_t{0};
        const uint64_t commas =
            _mm512_mask_cmpeq_epi8_mask(inside, _mm512_maskz_loadu_epi8(inside, p + from), _mm512_set1_epi8(','));
        if (commas != 0) {
            return from + static_cast<std::size_t>(63 - std::countl_zero(commas));
        }
        end = from;
    }
    return std::string_view::npos;
}

// The entries of up to kSpacedStretch bytes from `p` (which follows a comma or the '[') that end
// at a comma there, read as WideEntries reads them once their blanks are taken out into `spaced`
// (kSpacedStretch + 64 bytes). JSON puts blanks between tokens only: a run of them with anything
// but a comma on both sides splits a token, and refuses the text, as the one-at-a-time reading
// would; every other blank can go, leaving the same entries. Nothing is read, and `p` stays, where
// no comma lies in the stretch.
// Where taking the blanks out of a stretch stands after each of its blocks.
struct Compaction {
    std::size_t Kept = 0;     // bytes put into the buffer
    uint64_t AfterSolid = 0;  // 1 where the last block ended on a byte of a token
    uint64_t InRun = 0;       // 1 where it ended in a run of blanks that followed one
    uint64_t Split = 0;       // bytes of a token just past a run of blanks that followed one
};

// The `inside` bytes of `block` with their blanks taken out, onto the end of `spaced`.
[[gnu::always_inline]] QUORVANE_WIDE inline void Compact(Compaction& c, __m512i block, uint64_t inside, char* spaced) {
    const uint64_t blanks = BlankMask(block) & inside;
    const uint64_t keep = inside & ~blanks;
    const uint64_t solid = _mm512_mask_cmpneq_epi8_mask(keep, block, _mm512_set1_epi8(','));
    // A carry entering each run that follows a token comes out on the byte past the run.
    using Wide = unsigned __int128;
    const Wide sum = Wide{blanks} + (((solid << 1) | c.AfterSolid) & blanks) + c.InRun;
    c.InRun = static_cast<uint64_t>(sum >> 64);
    c.Split |= static_cast<uint64_t>(sum) & solid;
    c.AfterSolid = solid >> 63;
    _mm512_storeu_si512(spaced + c.Kept, _mm512_maskz_compress_epi8(keep, block));
    c.Kept += static_cast<std::size_t>(_mm_popcnt_u64(keep));
}

QUORVANE_WIDE SpacedStretch WideSpacedEntries(const char*& p, const char* end, std::size_t most, unsigned char* out,
                                              char* spaced) {
    SpacedStretch stretch;
    const std::size_t reach = std::min(static_cast<std::size_t>(end - p), kSpacedStretch);
    Compaction c;
    std::size_t at = 0;
    for (; at + 64 <= reach; at += 64) {
        Compact(c, _mm512_loadu_si512(p + at), ~uint64_t{0}, spaced);
    }
    if (at < reach) {
        Compact(c, _mm512_loadu_si512(p + at), (uint64_t{1} << (reach - at)) - 1, spaced);
    }
    const std::size_t kept = c.Kept;
    const uint64_t split = c.Split;
    if (split != 0) {
        stretch.Refused = true;
        return stretch;
    }
    stretch.Blanks = kept < reach;
    const std::size_t lastText = LastComma(p, reach);
    if (lastText == std::string_view::npos) {
        return stretch;
    }
    const char* q = spaced;
    const char* const spacedEnd = spaced + LastComma(spaced, kept) + 1;
    while (q != spacedEnd) {
        if (stretch.Taken == most) {
            stretch.Refused = true;  // more commas than were counted: never so, as both count the same text
            return stretch;
        }
        const std::size_t taken =
            WideEntries(q, spacedEnd, most - stretch.Taken, out + stretch.Taken * sizeof(int32_t));
        stretch.Taken += taken;
        if (taken == 0) {
            int32_t entry = 0;
            q = SlowEntry(q, spacedEnd, false, entry);
            if (q == nullptr) {
                stretch.Refused = true;
                return stretch;
            }
            std::memcpy(out + stretch.Taken * sizeof entry, &entry, sizeof entry);
            ++stretch.Taken;
        }
    }
    p += lastText + 1;
    return stretch;
}

// Bits of the 64 bytes from `p` set where a byte is `c`; only the first `size` of them are read
// when fewer are left, so nothing past the text is touched.
QUORVANE_WIDE __m512i WideLoad(const char* p, std::size_t size) {
    return size >= 64 ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8((uint64_t{1} << size) - 1, p);
}

QUORVANE_WIDE std::size_t WideCountCommas(std::string_view text) {
    std::size_t commas = 0;
    for (std::size_t at = 0; at < text.size(); at += 64) {
        const uint64_t mask =
            _mm512_cmpeq_epi8_mask(WideLoad(text.data() + at, text.size() - at), _mm512_set1_epi8(','));
        commas += static_cast<std::size_t>(_mm_popcnt_u64(mask));
    }
    return commas;
}

// The offset of the first ']', '[' or '"' of `text` after its first byte (npos without one) and
// the commas before it, in one pass.
QUORVANE_WIDE std::pair<std::size_t, std::size_t> WideCloseAndCommas(std::string_view text) {
    std::size_t commas = 0;
    for (std::size_t at = 1; at < text.size(); at += 64) {
        const __m512i block = WideLoad(text.data() + at, text.size() - at);
        const uint64_t ends = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(']')) |
                              _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('[')) |
                              _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('"'));
        const uint64_t commaBits = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(','));
        if (ends != 0) {
            const auto first = static_cast<unsigned>(std::countr_zero(ends));
            return {at + first, commas + static_cast<std::size_t>(_mm_popcnt_u64(_bzhi_u64(commaBits, first)))};
        }
        commas += static_cast<std::size_t>(_mm_popcnt_u64(commaBits));
    }
    return {std::string_view::npos, commas};
}

QUORVANE_WIDE std::size_t WideFirstOf(std::string_view text, std::size_t from, char a, char b, char c) {
    for (std::size_t at = from; at < text.size(); at += 64) {
        const __m512i block = WideLoad(text.data() + at, text.size() - at);
        const uint64_t bits = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(a)) |
                              _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(b)) |
                              _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(c));
        if (bits != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(bits));
        }
    }
    return std::string_view::npos;
}

QUORVANE_WIDE uint64_t WideCountOpenings(std::string_view text) {
    uint64_t opens = 0;
    for (std::size_t at = 0; at < text.size(); at += 64) {
        const __m512i block = WideLoad(text.data() + at, text.size() - at);
        const uint64_t bits =
            _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('[')) | _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('{'));
        opens += static_cast<uint64_t>(_mm_popcnt_u64(bits));
    }
    return opens;
}
QUORVANE_WIDE_END
#endif

// Commas counted 64 bytes at a time; the last block's bits past the text are dropped.
std::size_t CountCommas(std::string_view text) {
#if defined(__x86_64__)
    if (IntArraysReadWide()) {
        return WideCountCommas(text);
    }
#endif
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

// The offset of the first ']', '[' or '"' of `text` after its first byte (npos without one) and
// the commas before it.
std::pair<std::size_t, std::size_t> CloseAndCommas(std::string_view text) {
#if defined(__x86_64__)
    if (IntArraysReadWide()) {
        return WideCloseAndCommas(text);
    }
#endif
    const std::size_t end = text.find_first_of("[]\"", 1);
    return {end, CountCommas(text.substr(0, end))};
}

}  // namespace

std::optional<IntArrayExtent> FindIntArray(std::string_view text, std::size_t halvesFrom) {
    if (text.empty() || text.front() != '[') {
        return std::nullopt;
    }
    // The first entry is looked at before the rest is scanned: an array whose first entry cannot
    // be a number is not counted, nor priced, at all.
    const char* first = SkipBlanks(text.data() + 1, text.data() + text.size());
    if (first == text.data() + text.size() || (*first != '-' && !IsDigit(*first))) {
        return std::nullopt;
    }
    // A '[' or a string before the first ']' makes it more than an array of numbers.
    const auto [close, commas] = CloseAndCommas(text);
    if (close == std::string_view::npos || text[close] != ']') {
        return std::nullopt;
    }
    const std::string_view inside = text.substr(0, close).substr(1);
    IntArrayExtent extent{close + 1, commas + 1, 0, 0};
    const std::size_t split = extent.Length >= halvesFrom ? inside.find(',', inside.size() / 2) : inside.npos;
    if (split != inside.npos) {
        extent.Split = split;
        extent.FirstHalfCount = CountCommas(inside.substr(0, split)) + 1;
    }
    return extent;
}

namespace {

// Entry k read on its own in the general form, where no quick form could take it; false where
// it is not an integer entry.
inline bool OneSlowEntry(const char*& p, const char* end, unsigned char* out, std::size_t& k) {
    int32_t entry = 0;
    p = SlowEntry(p, end, false, entry);
    if (p == nullptr) return false;
    std::memcpy(out + k * sizeof entry, &entry, sizeof entry);
    ++k;
    return true;
}

// The entries but the last of a run read one at a time, the general form where the quick one
// cannot read them; false where one is not an integer entry.
bool PortableEntries(const char*& p, const char* end, std::size_t count, unsigned char* out) {
    std::size_t k = 0;
    while (k + 1 < count) {
        const std::size_t taken = FastEntries(p, end, count - 1 - k, out + k * sizeof(int32_t));
        k += taken;
        if (taken == 0 && !OneSlowEntry(p, end, out, k)) return false;
    }
    return true;
}

#if defined(__x86_64__)
// The same eight at a time: blocks without blanks straight from the text, stretches with them
// once their blanks are taken out, any other entry on its own.
QUORVANE_WIDE_BEGIN
QUORVANE_WIDE bool WideRunEntries(const char*& p, const char* end, std::size_t count, unsigned char* out) {
    alignas(64) char spaced[kSpacedStretch + 64] = {};
    bool spacing = false;  // the last stretch read had blanks: the next is likely to have them too
    std::size_t k = 0;
    while (k + 1 < count) {
        std::size_t taken = spacing ? 0 : WideEntries(p, end, count - 1 - k, out + k * sizeof(int32_t));
        if (taken == 0) {
            const SpacedStretch stretch = WideSpacedEntries(p, end, count - 1 - k, out + k * sizeof(int32_t), spaced);
            if (stretch.Refused) return false;
            taken = stretch.Taken;
            spacing = stretch.Blanks && taken > 0;
        }
        k += taken;
        if (taken == 0 && !OneSlowEntry(p, end, out, k)) return false;
    }
    return true;
}
QUORVANE_WIDE_END
#endif

// The `count` entries from `p` whose last ends at `end` (the array's ']', or the comma where the
// array was split). The commas are one fewer than the entries, so every entry but the last ends
// at one; the last is read on its own.
bool ParseRun(const char* p, const char* end, std::size_t count, unsigned char* out) {
#if defined(__x86_64__)
    const bool read = IntArraysReadWide() ? WideRunEntries(p, end, count, out) : PortableEntries(p, end, count, out);
#else
    const bool read = PortableEntries(p, end, count, out);
#endif
    if (!read) {
        return false;
    }
    int32_t last = 0;
    if (SlowEntry(p, end, true, last) == nullptr) {
        return false;
    }
    std::memcpy(out + (count - 1) * sizeof last, &last, sizeof last);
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

std::size_t FirstOf(std::string_view text, std::size_t from, char a, char b, char c) {
#if defined(__x86_64__)
    if (IntArraysReadWide()) {
        return WideFirstOf(text, from, a, b, c);
    }
#endif
    const char set[] = {a, b, c};
    return from >= text.size() ? std::string_view::npos : text.find_first_of(std::string_view(set, 3), from);
}

uint64_t CountOpenings(std::string_view text) {
#if defined(__x86_64__)
    if (IntArraysReadWide()) {
        return WideCountOpenings(text);
    }
#endif
    uint64_t opens = 0;
    // Counted a block at a time in bytes, which the compiler keeps in vector lanes.
    for (std::size_t at = 0; at < text.size(); at += 255) {
        uint8_t block = 0;
        for (const char c : text.substr(at, 255)) {
            block = static_cast<uint8_t>(block + ((c == '[') | (c == '{')));
        }
        opens += block;
    }
    return opens;
}

bool IntArraysReadWide() {
    return KernelSetHasByteLanes(ActiveKernelSet());
}

}  // namespace quorvane
