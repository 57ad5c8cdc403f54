#include "io/json/json_output.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "io/json/int_array_text.h"
#include "io/json/wide_int_arrays.h"

namespace quorvane {
namespace {

// The text every output value is printed with: compact, bad UTF-8 replaced.
std::string Dump(const OutJson& value) {
    return value.dump(-1, ' ', false, OutJson::error_handler_t::replace);
}

// The entries a slice names that its array really holds, as [first, last].
std::pair<int64_t, int64_t> Bounds(const IntSlice& slice) {
    const int64_t size = slice.Values != nullptr ? static_cast<int64_t>(slice.Values->size()) : 0;
    return {std::max<int64_t>(slice.First, 0), std::min<int64_t>(slice.Last, size - 1)};
}

#if defined(__x86_64__)
QUORVANE_WIDE_BEGIN

/** Bytes WideEights may write past what it returns. */
constexpr std::size_t kWideSlack = 64;

// Eight entries, each followed by a comma, written from `out` in 512-bit registers when all are
// within eight digits: each entry's digits are taken in a 64-bit lane of its own, by halves, pairs
// and single digits, then the lanes are laid out sixteen bytes apart beside a sign and a comma, and
// the bytes that are not written squeezed out. The bytes written, or 0 (nothing written) when an
// entry has nine digits or more.
QUORVANE_WIDE std::size_t WideEights(const int32_t* values, char* out) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
    const __m256i magnitude = _mm256_abs_epi32(v);  // INT32_MIN stays 2^31 read unsigned
    if (_mm256_cmpge_epu32_mask(magnitude, _mm256_set1_epi32(100000000)) != 0) {
        return 0;
    }
    const auto negative = static_cast<unsigned>(_mm256_movepi32_mask(v));
    const __m512i x = _mm512_cvtepu32_epi64(magnitude);
    // x = high·10⁴ + low, then each four digits = a·100 + b, each two = t·10 + u.
    const __m512i high = _mm512_srli_epi64(_mm512_mul_epu32(x, _mm512_set1_epi64(3518437209)), 45);
    const __m512i low = _mm512_sub_epi64(x, _mm512_mul_epu32(high, _mm512_set1_epi64(10000)));
    const __m512i fours = _mm512_or_si512(high, _mm512_slli_epi64(low, 32));
    const __m512i a = _mm512_srli_epi32(_mm512_mullo_epi32(fours, _mm512_set1_epi32(5243)), 19);
    const __m512i b = _mm512_sub_epi32(fours, _mm512_mullo_epi32(a, _mm512_set1_epi32(100)));
    const __m512i twos = _mm512_or_si512(a, _mm512_slli_epi32(b, 16));
    const __m512i t = _mm512_srli_epi16(_mm512_mullo_epi16(twos, _mm512_set1_epi16(103)), 10);
    const __m512i u = _mm512_sub_epi16(twos, _mm512_mullo_epi16(t, _mm512_set1_epi16(10)));
    const __m512i digits = _mm512_or_si512(t, _mm512_slli_epi16(u, 8));  // most significant first
    // Each lane's digits from its first that is not 0, its last always.
    uint64_t kept = _mm512_test_epi8_mask(digits, digits) | 0x8080808080808080ull;
    kept |= (kept << 1) & ~0x0101010101010101ull;
    kept |= (kept << 2) & ~0x0303030303030303ull;
    kept |= (kept << 4) & ~0x0F0F0F0F0F0F0F0Full;
    const __m512i ascii = _mm512_add_epi8(digits, _mm512_set1_epi8('0'));
    // Four entries a register, sixteen bytes each: the sign, eight digits, the comma.
    // Byte 1 + j of the k-th sixteen takes digit j of entry k.
    alignas(64) static constexpr uint8_t kSpread[64] = {
        0, 0,  1,  2,  3,  4,  5,  6,  7,  0, 0, 0, 0, 0, 0, 0, 0, 8,  9,  10, 11, 12, 13, 14, 15, 0, 0, 0, 0, 0, 0, 0,
        0, 16, 17, 18, 19, 20, 21, 22, 23, 0, 0, 0, 0, 0, 0, 0, 0, 24, 25, 26, 27, 28, 29, 30, 31, 0, 0, 0, 0, 0, 0, 0};
    const __m512i spread = _mm512_load_si512(kSpread);
    const __mmask64 signs = 0x0001000100010001ull;
    const __mmask64 commas = 0x0200020002000200ull;
    std::size_t written = 0;
    for (int half = 0; half < 2; ++half) {
        const __m512i from = half == 0 ? ascii : _mm512_castsi256_si512(_mm512_extracti64x4_epi64(ascii, 1));
        __m512i laid = _mm512_permutexvar_epi8(spread, from);
        laid = _mm512_mask_mov_epi8(laid, signs, _mm512_set1_epi8('-'));
        laid = _mm512_mask_mov_epi8(laid, commas, _mm512_set1_epi8(','));
        const uint64_t shown = _pdep_u64((kept >> (32 * half)) & 0xFFFFFFFFu, 0x01FE01FE01FE01FEull) | commas |
                               _pdep_u64((negative >> (4 * half)) & 0xFu, signs);
        _mm512_storeu_si512(out + written, _mm512_maskz_compress_epi8(shown, laid));
        written += static_cast<std::size_t>(_mm_popcnt_u64(shown));
    }
    return written;
}

QUORVANE_WIDE_END
#endif

}  // namespace

// Collects the text in a fixed buffer and hands it to the stream a buffer at a time, so writing
// a document of millions of numbers costs neither a copy of it nor a call per number.
class OutDocument::Writer {
public:
    explicit Writer(std::ostream& out) : out_(out) {}
    ~Writer() { Flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Put(char c) {
        if (used_ == sizeof buffer_) {
            Flush();
        }
        buffer_[used_++] = c;
    }
    void Put(std::string_view text) {
        if (text.size() > sizeof buffer_ - used_) {
            Flush();
            if (text.size() > sizeof buffer_) {
                out_.write(text.data(), static_cast<std::streamsize>(text.size()));
                return;
            }
        }
        std::copy(text.begin(), text.end(), buffer_ + used_);
        used_ += text.size();
    }
    void PutInt(int32_t value) {
        constexpr std::size_t kLongest = 11;  // "-2147483648"
        if (sizeof buffer_ - used_ < kLongest) {
            Flush();
        }
        used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + sizeof buffer_, value).ptr - buffer_);
    }
    /** An entry with the comma that follows it. */
    void PutEntry(int32_t value) {
        PutInt(value);
        Put(',');
    }
    /** `count` entries from `values`, a comma between each two. */
    void PutInts(const int32_t* values, std::size_t count) {
        std::size_t i = 0;
#if defined(__x86_64__)
        if (IntArraysReadWide()) {
            constexpr std::size_t kEightEntries = 8 * 12 + kWideSlack;
            for (; i + 8 <= count; i += 8) {
                if (sizeof buffer_ - used_ < kEightEntries) {
                    Flush();
                }
                const std::size_t written = WideEights(values + i, buffer_ + used_);
                if (written == 0) {
                    for (std::size_t k = i; k < i + 8; ++k) {
                        PutEntry(values[k]);
                    }
                    continue;
                }
                used_ += written;
            }
        }
#endif
        for (; i < count; ++i) {
            PutEntry(values[i]);
        }
        if (count > 0) {
            --used_;  // the last comma, still in the buffer: every entry is put with its own
        }
    }
    void Flush() {
        if (used_ > 0) {
            out_.write(buffer_, static_cast<std::streamsize>(used_));
            used_ = 0;
        }
    }

private:
    std::ostream& out_;
    char buffer_[1 << 16];
    std::size_t used_ = 0;
};

OutDocument& OutDocument::Add(std::string key, OutJson value) {
    Field field;
    field.Key = std::move(key);
    field.Value = std::move(value);
    fields_.push_back(std::move(field));
    return *this;
}

OutDocument& OutDocument::Add(std::string key, IntSlice values) {
    Field field;
    field.Key = std::move(key);
    field.Type = Field::Kind::Ints;
    field.Ints = values;
    fields_.push_back(std::move(field));
    return *this;
}

OutDocument& OutDocument::Add(std::string key, OutDocument object) {
    Field field;
    field.Key = std::move(key);
    field.Type = Field::Kind::Object;
    field.Object = std::move(object);
    fields_.push_back(std::move(field));
    return *this;
}

OutDocument OutDocument::FromJson(const OutJson& object) {
    OutDocument doc;
    for (const auto& item : object.items()) {
        doc.Add(item.key(), item.value());
    }
    return doc;
}

void OutDocument::Write(std::ostream& out) const {
    // Objects nest only a level or two, so the writer walks them with a small explicit stack.
    struct Frame {
        const OutDocument* Doc;
        std::size_t Next;
    };
    Writer w(out);
    std::vector<Frame> stack{{this, 0}};
    w.Put('{');
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.Next == top.Doc->fields_.size()) {
            w.Put('}');
            stack.pop_back();
            continue;
        }
        const Field& field = top.Doc->fields_[top.Next];
        if (top.Next++ > 0) {
            w.Put(',');
        }
        w.Put(Dump(OutJson(field.Key)));
        w.Put(':');
        if (field.Type == Field::Kind::Object) {
            w.Put('{');
            stack.push_back({&field.Object, 0});
        } else if (field.Type == Field::Kind::Ints) {
            const auto [first, last] = Bounds(field.Ints);
            w.Put('[');
            if (first <= last) {
                w.PutInts(field.Ints.Values->data() + first, static_cast<std::size_t>(last - first + 1));
            }
            w.Put(']');
        } else {
            w.Put(Dump(field.Value));
        }
    }
}

OutJson OutDocument::ToJson() const {
    OutJson doc = OutJson::object();
    for (const Field& field : fields_) {
        switch (field.Type) {
            case Field::Kind::Value:
                doc[field.Key] = field.Value;
                break;
            case Field::Kind::Ints:
                doc[field.Key] = SliceJson(field.Ints);
                break;
            case Field::Kind::Object:
                doc[field.Key] = field.Object.ToJson();
                break;
        }
    }
    return doc;
}

OutJson SliceJson(const IntSlice& slice) {
    OutJson out = OutJson::array();
    const auto [first, last] = Bounds(slice);
    for (int64_t i = first; i <= last; ++i) {
        out.push_back((*slice.Values)[static_cast<std::size_t>(i)]);
    }
    return out;
}

}  // namespace quorvane
