/*
 * Reads JSON strings, numbers and literal words character by character from a stream buffer.
 * Refill loads a block into buffer_, and at_ and end_ mark the part still unread. Strings are
 * checked as UTF-8 while their escapes are decoded, and numbers come back as unsigned, signed or
 * double, with token_ holding the text a double is converted from. The caller must already know
 * which kind of token comes next, as ReadString drops its first character untested. Syntax errors
 * leave through Fail as exceptions carrying line and column.
 */
#include "io/json_reader.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvane {

namespace {

// Doubles are read in the C locale whatever the program's own: JSON's decimal point is a point.
locale_t CLocale() {
    // Made once on first use and kept. Under a locale with a decimal comma, plain strtod would
    // stop at the point in 1.5 and return 1.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

std::string Shown(int c) {
    // Tested first because the end marker is negative and would otherwise be printed as a byte.
    if (c == std::char_traits<char>::eof()) {
        return "the end of the input";
    }
    if (c >= 0x20 && c < 0x7f) {
        std::string shown(3, '\'');
        shown[1] = static_cast<char>(c);
        return shown;
    }
    char text[16];
    std::snprintf(text, sizeof text, "byte 0x%02X", static_cast<unsigned>(c));
    return text;
}

// Expects a code that is no surrogate and at most U+10FFFF, which ReadString ensures. For U+20AC
// the three-byte branch gives E2 82 AC.
void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

// Call only when at_ has reached end_, since unread characters are overwritten. consumed_ grows by
// the old block's size before the new one replaces it; at the end of the input the block is left
// empty, so a further call adds nothing.
bool JsonReader::Refill() {
    consumed_ += static_cast<uint64_t>(end_ - buffer_);
    const std::streamsize got = source_->sgetn(buffer_, sizeof buffer_);
    at_ = buffer_;
    end_ = buffer_ + (got > 0 ? got : 0);
    return got > 0;
}

void JsonReader::Fail(const std::string& what) const {
    // The column of the character read last, counted from 1; 0 before the first.
    std::string message = "syntax error at line ";
    message.append(std::to_string(line_)).append(", column ").append(std::to_string(Position() - lineStart_));
    message.append(": ").append(what);
    throw JsonSyntaxError(message);
}

void JsonReader::Unexpected(int c, const char* expected) const {
    std::string what = "unexpected ";
    what.append(Shown(c)).append("; expected ").append(expected);
    Fail(what);
}

// Starts with the word's first letter, so the caller must not have consumed it. Input that ends
// early fails as a mismatch; what follows the word is left unread.
void JsonReader::ReadLiteral(const char* word) {
    for (const char* at = word; *at != '\0'; ++at) {
        const int c = Take();
        if (c != static_cast<unsigned char>(*at)) {
            Fail(std::string("invalid literal; expected ").append(word));
        }
    }
}

uint32_t JsonReader::ReadHex4() {
    uint32_t code = 0;
    for (int k = 0; k < 4; ++k) {
        const int c = Take();
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            Fail("invalid string: '\\u' must be followed by 4 hex digits");
        }
        // For 00e9 the code runs 0, 0, 14, then 14 * 16 + 9 = 233.
        code = code * 16 + digit;
    }
    return code;
}

// One UTF-8 sequence after its lead byte, checked as RFC 3629 allows it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
void JsonReader::ReadUtf8(int lead, std::string& out) {
    int more = 0;
    // These bound the next byte only. A0 after E0 and 90 after F0 shut out overlong forms, 9F
    // after ED shuts out surrogates, and 8F after F4 keeps to U+10FFFF. So E0 80 80 is refused at
    // its second byte.
    int lo = 0x80;
    int hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead == 0xE0) {
        more = 2;
        lo = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        more = 2;
    } else if (lead == 0xED) {
        more = 2;
        hi = 0x9F;
    } else if (lead == 0xF0) {
        more = 3;
        lo = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        more = 3;
    } else if (lead == 0xF4) {
        more = 3;
        hi = 0x8F;
    } else {
        // Reached by 80..C1 and F5..FF: stray continuation bytes, leads that could only be
        // overlong, and leads past U+10FFFF.
        Fail("invalid string: ill-formed UTF-8 byte");
    }
    out.push_back(static_cast<char>(lead));
    for (int k = 0; k < more; ++k) {
        const int c = Take();
        // The end of the input is negative, so a sequence cut short fails here too.
        if (c < lo || c > hi) {
            Fail("invalid string: ill-formed UTF-8 byte");
        }
        out.push_back(static_cast<char>(c));
        // The narrower range applies to the second byte alone; later ones take the full 80..BF.
        lo = 0x80;
        hi = 0xBF;
    }
}

void JsonReader::ReadString(std::string& out) {
    out.clear();
    Take();  // the opening quote
    for (;;) {
        const int c = Take();
        if (c == '"') {
            return;
        }
        // Must precede the control character test, which the negative end marker would also
        // satisfy.
        if (c == std::char_traits<char>::eof()) {
            Fail("invalid string: missing closing quote");
        }
        if (c < 0x20) {
            Fail("invalid string: control character must be escaped");
        }
        if (c < 0x80 && c != '\\') {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (c >= 0x80) {
            ReadUtf8(c, out);
            continue;
        }
        // Only a backslash gets this far, so the next character selects the escape.
        const int e = Take();
        switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(static_cast<char>(e));
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                uint32_t code = ReadHex4();
                if (code >= 0xDC00 && code <= 0xDFFF) {
                    Fail("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
                }
                if (code >= 0xD800 && code <= 0xDBFF) {
                    // The second Take runs only if the first matched, so the reported column is
                    // that of the first wrong character.
                    if (Take() != '\\' || Take() != 'u') {
                        Fail("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
                    }
                    const uint32_t low = ReadHex4();
                    if (low < 0xDC00 || low > 0xDFFF) {
                        Fail("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
                    }
                    // Each half carries 10 bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200
                    // = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(code, out);
                break;
            }
            default:
                Fail("invalid string: forbidden character after backslash");
        }
    }
}

// The sign and the decimal digits of `magnitude` (at most 19 digits, no leading zero but for 0).
// Out of line: inlined into ReadNumber, GCC 12 warns of overlapping copies that cannot happen.
[[gnu::noinline]] void JsonReader::StartToken(bool negative, uint64_t magnitude) {
    char digits[24];
    const int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(magnitude));
    token_.clear();
    // The sign is passed apart from the magnitude so that -0.5, whose integer part is 0, keeps its
    // minus.
    if (negative) {
        token_.push_back('-');
    }
    token_.append(digits, static_cast<std::size_t>(count));
}

// Returns 0, 1 or 2 for a result in unsignedValue, signedValue or floatValue, and sets only that
// one. A plain -0 is the signed integer 0, while -0.0 is a double.
int JsonReader::ReadNumber(uint64_t& unsignedValue, int64_t& signedValue, double& floatValue) {
    const bool negative = Peek() == '-';
    if (negative) {
        Take();
    }
    int c = Peek();
    if (c < '0' || c > '9') {
        // Fail reports the column of the character read last, so the offending one is consumed
        // first.
        Take();
        Fail("invalid number; expected digit after '-'");
    }
    // The integer part goes straight into a 64-bit integer. Its text is needed only when the
    // number turns out to be a double: it is then written back from the integer, which holds it
    // exactly up to 19 digits; longer integer parts keep their digits from the 20th on.
    uint64_t magnitude = 0;
    int digits = 0;
    bool fits = true;
    token_.clear();
    // A leading zero ends the integer part: 012 reads as 0 and leaves 12 to the caller.
    if (c == '0') {
        Take();
        digits = 1;
    } else {
        for (;;) {
            // Digits are taken straight from the buffer; a number may span two blocks, since its
            // state is held in locals and token_.
            if (at_ == end_ && !Refill()) {
                break;
            }
            c = static_cast<unsigned char>(*at_);
            if (c < '0' || c > '9') {
                break;
            }
            ++at_;
            const uint64_t digit = static_cast<uint64_t>(c - '0');
            // Nineteen digits stay below 10^19, which is less than 2^64, so no overflow test is
            // needed yet.
            if (++digits <= 19) {
                magnitude = magnitude * 10 + digit;
                continue;
            }
            if (digits == 20) {
                // The first 19 digits must be saved before magnitude takes the 20th, which may
                // wrap it. After 1844674407370955161 a 5 still fits, giving UINT64_MAX, but a 6
                // does not.
                StartToken(negative, magnitude);
                fits = magnitude <= (UINT64_MAX - digit) / 10;
                magnitude = magnitude * 10 + digit;
            } else {
                // There are no leading zeros here, so 21 digits are always beyond 64 bits.
                fits = false;
            }
            token_.push_back(static_cast<char>(c));
        }
    }
    c = Peek();
    if (fits && c != '.' && c != 'e' && c != 'E') {
        if (!negative) {
            unsignedValue = magnitude;
            return 0;
        }
        // 2^63 itself is allowed as INT64_MIN, but is set directly because int64_t cannot hold it
        // as a positive number to negate. Anything lower falls through and becomes a double.
        if (magnitude <= uint64_t{1} << 63) {
            signedValue = magnitude == uint64_t{1} << 63 ? INT64_MIN : -static_cast<int64_t>(magnitude);
            return 1;
        }
    }
    // From 20 digits on, token_ already holds the integer part, and restarting it would lose
    // digits.
    if (digits < 20) {
        StartToken(negative, magnitude);
    }
    if (Peek() == '.') {
        token_.push_back(static_cast<char>(Take()));
        if (Peek() < '0' || Peek() > '9') {
            Take();
            Fail("invalid number; expected digit after '.'");
        }
        while (Peek() >= '0' && Peek() <= '9') {
            token_.push_back(static_cast<char>(Take()));
        }
    }
    if (Peek() == 'e' || Peek() == 'E') {
        token_.push_back(static_cast<char>(Take()));
        if (Peek() == '+' || Peek() == '-') {
            token_.push_back(static_cast<char>(Take()));
        }
        if (Peek() < '0' || Peek() > '9') {
            Take();
            Fail("invalid number; expected digit after exponent");
        }
        while (Peek() >= '0' && Peek() <= '9') {
            token_.push_back(static_cast<char>(Take()));
        }
    }
    // A fraction, an exponent, or an integer beyond 64 bits: a double, as the library reads it.
    floatValue = strtod_l(token_.c_str(), nullptr, CLocale());
    // 1e999 becomes infinity and is refused with its own exception type; 1e-999 becomes 0, which
    // is finite and accepted.
    if (!std::isfinite(floatValue)) {
        throw JsonNumberOverflow(std::string("number overflow parsing '").append(token_).append("'"));
    }
    return 2;
}

}  // namespace quorvane
