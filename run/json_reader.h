#pragma once

// A JSON reader for the command-line tool's input documents, which are mostly long arrays of
// integers: it reads the text from a stream buffer as it comes and hands the document to a
// builder through the same calls as nlohmann's SAX parser (null, boolean, number_integer,
// number_unsigned, number_float, string, start_object, key, end_object, start_array, end_array),
// with the same values: integers without a fraction or exponent as unsigned (non-negative) or
// signed 64-bit numbers where they fit, otherwise doubles; strings with their escapes decoded and
// their UTF-8 checked; a byte order mark skipped. It reads numbers straight into integers,
// instead of gathering each token and converting it, which made reading a million samples cost
// as much as dividing them.
//
// Text that is not JSON throws JsonSyntaxError naming the line and column; a number too large for
// a double throws JsonNumberOverflow. Nesting is kept on a heap stack, so a deep document cannot
// overflow the call stack.

#include <clocale>
#include <cstdint>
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

}  // namespace quorvane
