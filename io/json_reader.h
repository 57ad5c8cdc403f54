#pragma once

// A JSON reader for the command-line tool's input documents, which are mostly long arrays of
// integers: it reads the text from a stream buffer as it comes and hands the document to a
// builder through the same calls as nlohmann's SAX parser (null, boolean, number_integer,
// number_unsigned, number_float, string, start_object, key, end_object, start_array, end_array),
// with the same values: integers without a fraction or exponent as unsigned (non-negative) or
// signed 64-bit numbers where they fit, otherwise doubles (a builder may also take integers of up
// to 18 digits, of either sign, through small_integer(int64_t)); strings with their escapes decoded and
// their UTF-8 checked; a byte order mark skipped. It reads numbers straight into integers,
// instead of gathering each token and converting it, which made reading a million samples cost
// as much as dividing them.
//
// Text that is not JSON throws JsonSyntaxError naming the line and column; a number too large for
// a double throws JsonNumberOverflow. Nesting is kept on a heap stack, so a deep document cannot
// overflow the call stack.

#include <clocale>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace quorvane {

class JsonSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonNumberOverflow : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonReader {
public:
    explicit JsonReader(std::streambuf* source) : source_(source) {}

    /** Reads one document, which must be all the text but whitespace, into `sax`. */
    template <class Sax>
    void Read(Sax& sax);

private:
    enum class Expect { Value, Key, AfterValue };

    // The text comes a buffer at a time; Peek and Take look at it through two pointers.
    bool Refill();
    int Peek() {
        if (at_ == end_ && !Refill()) {
            return std::char_traits<char>::eof();
        }
        return static_cast<unsigned char>(*at_);
    }
    int Take() {
        const int c = Peek();
        if (c != std::char_traits<char>::eof()) {
            ++at_;
        }
        return c;
    }
    uint64_t Position() const { return consumed_ + static_cast<uint64_t>(at_ - buffer_); }
    void SkipWhitespace() {
        for (int c = Peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = Peek()) {
            ++at_;
            if (c == '\n') {
                ++line_;
                lineStart_ = Position();
            }
        }
    }

    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void Unexpected(int c, const char* expected) const;

    void ReadString(std::string& out);
    void ReadUtf8(int lead, std::string& out);
    uint32_t ReadHex4();
    void ReadLiteral(const char* rest);

    void StartToken(bool negative, uint64_t magnitude);

    enum class RunEnd { Nothing, AfterNumber, AfterComma };

    /**
     * The plain integers of an array from the next character, as long as each is followed by a
     * comma, or by the closing bracket or a space: what ReadNumber would give, without its care
     * for a number's every form and the buffer's end. Anything else stops it before the number,
     * to be read the general way, so every refusal is the general way's.
     */
    template <class Sax>
    RunEnd ReadIntegerRun(Sax& sax);

    /**
     * The integers of the next 64 characters that each end at a comma, up to the first that does
     * not or that is not plain (a sign and one to seven digits); how many it took. They go to the
     * builder together where it takes small_integers(const int32_t*, int), one by one otherwise.
     * The buffer must hold 64 + 20 characters from the next one.
     */
    template <class Sax>
    int ReadCommaChunk(Sax& sax);

    template <class Sax>
    void TakeInteger(Sax& sax, bool negative, uint64_t magnitude);

    /** The number starting at the next character: kind 0 unsigned, 1 signed, 2 double. */
    int ReadNumber(uint64_t& unsignedValue, int64_t& signedValue, double& floatValue);

    std::streambuf* source_;
    char buffer_[1 << 16];
    const char* at_ = buffer_;
    const char* end_ = buffer_;
    uint64_t consumed_ = 0;  // bytes of the text before buffer_
    uint64_t line_ = 1;
    uint64_t lineStart_ = 0;
    std::string text_;   // a string's or a key's characters, reused
    std::string token_;  // a number's characters, when it is not an integer
    std::vector<char> nesting_;
};

template <class Sax>
void JsonReader::Read(Sax& sax) {
    // A byte order mark is skipped, as the library skips it.
    if (Peek() == 0xEF) {
        Take();
        if (Take() != 0xBB || Take() != 0xBF) {
            Fail("invalid byte order mark");
        }
    }
    Expect expect = Expect::Value;
    for (;;) {
        SkipWhitespace();
        if (expect == Expect::Key) {
            const int c = Peek();
            if (c != '"') {
                Unexpected(c, "a string as an object's key");
            }
            ReadString(text_);
            sax.key(text_);
            SkipWhitespace();
            if (Peek() != ':') {
                Unexpected(Peek(), "':'");
            }
            Take();
            expect = Expect::Value;
            continue;
        }
        if (expect == Expect::AfterValue) {
            if (nesting_.empty()) {
                if (Peek() != std::char_traits<char>::eof()) {
                    Unexpected(Peek(), "the end of the input");
                }
                return;
            }
            const int c = Peek();
            const char open = nesting_.back();
            if (c == ',') {
                Take();
                expect = open == '{' ? Expect::Key : Expect::Value;
            } else if (open == '{' && c == '}') {
                Take();
                nesting_.pop_back();
                sax.end_object();
            } else if (open == '[' && c == ']') {
                Take();
                nesting_.pop_back();
                sax.end_array();
            } else {
                Unexpected(c, open == '{' ? "',' or '}'" : "',' or ']'");
            }
            continue;
        }
        const int c = Peek();
        switch (c) {
            case '{':
                Take();
                sax.start_object(static_cast<std::size_t>(-1));
                SkipWhitespace();
                if (Peek() == '}') {
                    Take();
                    sax.end_object();
                    expect = Expect::AfterValue;
                } else {
                    nesting_.push_back('{');
                    expect = Expect::Key;
                }
                continue;
            case '[':
                Take();
                sax.start_array(static_cast<std::size_t>(-1));
                SkipWhitespace();
                if (Peek() == ']') {
                    Take();
                    sax.end_array();
                    expect = Expect::AfterValue;
                } else {
                    nesting_.push_back('[');
                    expect = Expect::Value;
                }
                continue;
            case '"':
                ReadString(text_);
                sax.string(text_);
                break;
            case 't':
                ReadLiteral("true");
                sax.boolean(true);
                break;
            case 'f':
                ReadLiteral("false");
                sax.boolean(false);
                break;
            case 'n':
                ReadLiteral("null");
                sax.null();
                break;
            default: {
                if (c != '-' && (c < '0' || c > '9')) {
                    Unexpected(c, "a value");
                }
                if (!nesting_.empty() && nesting_.back() == '[') {
                    const RunEnd end = ReadIntegerRun(sax);
                    if (end == RunEnd::AfterComma) {
                        expect = Expect::Value;
                        continue;
                    }
                    if (end == RunEnd::AfterNumber) {
                        break;
                    }
                }
                uint64_t u = 0;
                int64_t i = 0;
                double d = 0;
                switch (ReadNumber(u, i, d)) {
                    case 0:
                        sax.number_unsigned(u);
                        break;
                    case 1:
                        sax.number_integer(i);
                        break;
                    default:
                        sax.number_float(d, token_);
                        break;
                }
            }
        }
        expect = Expect::AfterValue;
    }
}

namespace json_reader_detail {

// The number of leading decimal digits among the eight characters in `chars` (first character in
// the low byte), and, through `value`, the number they write: branch-free, since the lengths of
// a sequence's samples follow no pattern a predictor could learn.
inline int LeadingDigits(uint64_t chars, uint64_t& value) {
    const uint64_t t = chars ^ 0x3030303030303030u;  // '0'..'9' become 0..9
    // A byte's top bit set where it is not a digit; carries only run towards later characters.
    const uint64_t notDigit = ((t + 0x7676767676767676u) | t) & 0x8080808080808080u;
    const int count = notDigit == 0 ? 8 : __builtin_ctzll(notDigit) / 8;
    if (count == 0 || count == 8) {
        value = 0;
        return count;
    }
    // The digits moved to the top bytes, zeros before them, then summed pairwise three times.
    uint64_t v = t << (64 - 8 * count);
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    v = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFu;
    value = v;
    return count;
}

// The number with this sign and magnitude, negated by arithmetic: the signs of samples follow no
// pattern, and a conditional here was compiled into a branch.
inline int64_t Signed(bool negative, uint64_t magnitude) {
    const uint64_t flip = uint64_t{0} - static_cast<uint64_t>(negative);
    return static_cast<int64_t>((magnitude ^ flip) - flip);
}

// Bit i set where p[i] is a comma, for i = 0..63.
inline uint64_t CommaMask(const char* p) {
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

}  // namespace json_reader_detail

template <class Sax>
void JsonReader::TakeInteger(Sax& sax, bool negative, uint64_t magnitude) {
    // A builder that takes both signs in one call is spared a branch on them.
    const int64_t value = json_reader_detail::Signed(negative, magnitude);
    if constexpr (requires { sax.small_integer(value); }) {
        sax.small_integer(value);
    } else if (negative) {
        sax.number_integer(value);
    } else {
        sax.number_unsigned(magnitude);
    }
}

template <class Sax>
int JsonReader::ReadCommaChunk(Sax& sax) {
    const char* chunk = at_;
    uint64_t commas = json_reader_detail::CommaMask(chunk);
    const char* p = at_;
    // At most seven digits: every value fits 32 bits, and a chunk's values go to the builder at once.
    int32_t values[32];
    int taken = 0;
    while (commas != 0) {
        const char* comma = chunk + __builtin_ctzll(commas);
        commas &= commas - 1;
        const bool negative = *p == '-';
        const char* digits = p + (negative ? 1 : 0);
        uint64_t chars = 0;
        std::memcpy(&chars, digits, sizeof chars);
        uint64_t magnitude = 0;
        const int count = json_reader_detail::LeadingDigits(chars, magnitude);
        // Only digits, one to seven of them, right up to the comma, and no leading zero.
        if (count == 0 || count == 8 || digits + count != comma || (*digits == '0' && count > 1)) {
            break;
        }
        values[taken++] = static_cast<int32_t>(json_reader_detail::Signed(negative, magnitude));
        p = comma + 1;
        p += *p == ' ' ? 1 : 0;
    }
    at_ = p;
    if constexpr (requires { sax.small_integers(values, taken); }) {
        sax.small_integers(values, taken);
    } else {
        for (int i = 0; i < taken; ++i) {
            TakeInteger(sax, values[i] < 0, static_cast<uint64_t>(values[i] < 0 ? -int64_t{values[i]} : values[i]));
        }
    }
    return taken;
}

template <class Sax>
typename JsonReader::RunEnd JsonReader::ReadIntegerRun(Sax& sax) {
    // A sign, 18 digits and the character after them: every number taken here lies in the buffer
    // with room to look past it.
    constexpr std::ptrdiff_t kLongest = 1 + 18 + 1;
    constexpr std::ptrdiff_t kChunk = 64;
    RunEnd end = RunEnd::Nothing;
    while (end_ - at_ > kLongest) {
        // The commas of 64 characters found at once, so that where each number starts is known
        // without waiting for the number before it to be read; one number at a time where that
        // does not go (the last before a bracket, a long one, anything unusual).
        if (end_ - at_ > kChunk + kLongest && ReadCommaChunk(sax) > 0) {
            end = RunEnd::AfterComma;
            continue;
        }
        const char* p = at_;
        const bool negative = *p == '-';
        p += negative ? 1 : 0;
        const char* digits = p;
        uint64_t chars = 0;
        std::memcpy(&chars, p, sizeof chars);
        uint64_t magnitude = 0;
        const int count = json_reader_detail::LeadingDigits(chars, magnitude);
        p += count;
        if (count == 8) {
            // Long numbers, rare in samples, a digit at a time up to 18.
            magnitude = 0;
            p = digits;
            while (static_cast<unsigned>(*p - '0') <= 9 && p - digits < 18) {
                magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
                ++p;
            }
        }
        const char next = *p;
        // No digit, a leading zero, a nineteenth digit, a fraction, an exponent, or anything
        // unusual after it: left to ReadNumber and the parser's own checks.
        if (p == digits || (*digits == '0' && p - digits > 1) ||
            (next != ',' && next != ']' && next != ' ' && next != '\n' && next != '\r' && next != '\t')) {
            return end;
        }
        at_ = p;
        TakeInteger(sax, negative, magnitude);
        if (next != ',') {
            return RunEnd::AfterNumber;
        }
        ++at_;
        end = RunEnd::AfterComma;
        // One space after the comma, as pretty printers write it; anything more goes round the
        // general loop, which counts lines.
        if (*at_ == ' ') {
            ++at_;
        }
    }
    return end;
}

}  // namespace quorvane
