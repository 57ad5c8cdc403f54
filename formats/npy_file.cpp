/*
 * Reads one-dimensional integer arrays in NumPy's .npy format as 32-bit samples, and writes
 * samples in that format. A read finds the header's end, parses its dict with Literal, checks the
 * promised elements against the bytes present, and only then allocates and converts. ReadNpyFd
 * maps a file and takes the same path as bytes already in memory. What does not fit the expected
 * form ends in Refuse, which throws NpyFileError.
 */
#include "formats/npy_file.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

#include "io/files/atomic_file.h"

namespace quorvane {
namespace {

[[noreturn]] void Refuse(const std::string& problem) {
    throw NpyFileError(problem + ".");
}

// A cursor over the header's Python literal, which NumPy writes as repr() of a dict: strings in
// either quotes, True and False, tuples of whole numbers (an old writer's 'L' after them too).
class Literal {
public:
    // Only a view is kept, so the header's bytes must outlive the cursor.
    explicit Literal(std::string_view text) : text_(text) {}

    // Moves past `c` only on a match, so a caller may try one character and then another; blanks
    // before it are consumed either way.
    bool Take(char c) {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Expect(char c, const char* what) {
        if (!Take(c)) Refuse(std::string("The header is no dict of NumPy's: ") + what + " is missing");
    }
    char Peek() {
        SkipBlanks();
        // The '\0' at the end equals none of the characters the callers test for, so running out
        // of text reads as a missing token.
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    bool AtEnd() {
        SkipBlanks();
        return at_ == text_.size();
    }

    std::string String() {
        const char quote = Peek();
        if (quote != '\'' && quote != '"') Refuse("The header is no dict of NumPy's: a string is missing");
        const std::size_t end = text_.find(quote, at_ + 1);
        // Without a closing quote the length is set to 0, keeping npos out of the subtraction; the
        // next test then refuses. Escapes are not decoded, so a backslash is refused too: the
        // quote found after one might not be the closing quote.
        const std::string_view inside = text_.substr(at_ + 1, end == text_.npos ? 0 : end - at_ - 1);
        if (end == text_.npos || inside.find('\\') != inside.npos) {
            Refuse("The header is no dict of NumPy's: a string is not closed");
        }
        at_ = end + 1;
        return std::string(inside);
    }

    bool Boolean() {
        SkipBlanks();
        // Only the beginning is compared. In "Truex" the 'x' is left over, and the parser refuses
        // it where it expects ',' or '}'.
        for (const auto& [word, value] : {std::pair{std::string_view("True"), true}, {"False", false}}) {
            if (text_.substr(at_).starts_with(word)) {
                at_ += word.size();
                return value;
            }
        }
        Refuse("The header's 'fortran_order' is neither True nor False");
    }

    // "(5,)" gives {5}, "(3, 4)" gives {3, 4} and "()" gives an empty list, which the caller
    // reports as a single value.
    std::vector<uint64_t> Tuple() {
        Expect('(', "the shape's '('");
        std::vector<uint64_t> sizes;
        while (!Take(')')) {
            SkipBlanks();
            uint64_t size = 0;
            std::size_t digits = 0;
            for (; at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; ++at_, ++digits) {
                const auto digit = static_cast<uint64_t>(text_[at_] - '0');
                // Tested before multiplying, since unsigned arithmetic would wrap unnoticed. The
                // largest 64-bit value ends in 5: after its first 19 digits a 5 still passes and a
                // 6 is refused.
                if (size > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
                    Refuse("The header's shape holds a size beyond 64 bits");
                }
                size = size * 10 + digit;
            }
            // A sign or a lone comma leaves no digit read, so "(-1,)" is refused here.
            if (digits == 0) Refuse("The header's shape is not a tuple of whole numbers");
            if (at_ < text_.size() && text_[at_] == 'L') ++at_;
            sizes.push_back(size);
            if (!Take(',')) {
                Expect(')', "the shape's ')'");
                break;
            }
        }
        return sizes;
    }

private:
    void SkipBlanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The element type a 'descr' names, refused where it is not an integer this program reads.
void ReadDescr(const std::string& descr, NpyHeader& header) {
    // For example '>i2' gives Kind 'i', ItemBytes 2 and BigEndian true. A descr with no order
    // mark, such as 'i4', is read as if it had '='.
    std::string_view rest = descr;
    char order = '=';
    if (!rest.empty() && (rest.front() == '<' || rest.front() == '>' || rest.front() == '|' || rest.front() == '=')) {
        order = rest.front();
        rest.remove_prefix(1);
    }
    const char kind = rest.empty() ? '\0' : rest.front();
    const std::string_view size = rest.empty() ? rest : rest.substr(1);
    // The whole rest is compared, so "16" does not pass as 1, and size.front() below is the
    // complete width.
    const bool oneOfFour = size == "1" || size == "2" || size == "4" || size == "8";
    if ((kind == 'i' || kind == 'u') && oneOfFour) {
        header.Kind = kind;
        header.ItemBytes = size.front() - '0';
        // '|' says the order does not matter, '=' that it is the writer's own: NumPy writes the
        // first for bytes and either reads as the machine's order.
        header.BigEndian = order == '>' || (order != '<' && std::endian::native == std::endian::big);
        return;
    }
    const std::string named = "elements of type '" + descr + "'";
    if (kind == 'f') {
        Refuse("The samples are floating-point numbers (" + named +
               "); save them as integers, for instance with a.astype(numpy.int32)");
    }
    if (kind == 'i' || kind == 'u') Refuse("The file holds integers of " + std::string(size) + " bytes, " + named);
    // Other kinds end here, among them NumPy's booleans, '|b1'.
    Refuse("The file holds " + named + "; samples are integers ('<i4', '>i2', '|u1' and the like)");
}

std::string Dimensions(const std::vector<uint64_t>& shape) {
    std::string text;
    for (const uint64_t size : shape) text += (text.empty() ? "" : " x ") + std::to_string(size);
    return text;
}

// Built by shifts, so the result is the same on a machine of either byte order: bytes 0x76, 0x00
// give 118.
uint32_t LittleEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Reverses the bytes through the unsigned type of the same width, so that a negative value's bits
// pass unchanged: 0x0102 becomes 0x0201.
template <class T>
T Swapped(T v) {
    if constexpr (sizeof(T) == 1) {
        return v;
    } else {
        using U = std::make_unsigned_t<T>;
        auto u = static_cast<U>(v);
        if constexpr (sizeof(T) == 2) u = __builtin_bswap16(u);
        if constexpr (sizeof(T) == 4) u = __builtin_bswap32(u);
        if constexpr (sizeof(T) == 8) u = __builtin_bswap64(u);
        return static_cast<T>(u);
    }
}

// The `count` elements of type T from `data` as samples, swapped where their order is not the
// machine's; refused by the index of the first beyond 32 bits.
template <class T>
void Convert(const unsigned char* data, uint64_t count, bool swap, int32_t* out) {
    // Settled at compile time: only uint32_t, int64_t and uint64_t pay for the range test in the
    // loop. The std::cmp functions compare by value, where a plain comparison of an unsigned
    // number with a negative limit would convert the limit to a huge one.
    constexpr bool mayOverflow = std::cmp_greater(std::numeric_limits<T>::max(), std::numeric_limits<int32_t>::max()) ||
                                 std::cmp_less(std::numeric_limits<T>::min(), std::numeric_limits<int32_t>::min());
    for (uint64_t i = 0; i < count; ++i) {
        T v;
        // Copied byte by byte because the header's length comes from the file, so the elements
        // need not be aligned for T.
        std::memcpy(&v, data + i * sizeof(T), sizeof(T));
        if (swap) v = Swapped(v);
        if constexpr (mayOverflow) {
            if (std::cmp_greater(v, std::numeric_limits<int32_t>::max()) ||
                std::cmp_less(v, std::numeric_limits<int32_t>::min())) [[unlikely]] {
                Refuse("Element " + std::to_string(i) + " (from 0) is " + std::to_string(v) +
                       ", beyond the 32-bit range of a sample");
            }
        }
        out[i] = static_cast<int32_t>(v);
    }
}

}  // namespace

bool IsNpyData(std::string_view head) {
    return head.starts_with(kNpyMagic);
}

// Returns the offset of the first element, needing only the first 10 bytes for version 1.0 and 12
// for the later ones. The offset may lie past the end of `first`; ParseNpyHeader tests that.
std::size_t NpyHeaderEnd(std::string_view first) {
    if (!IsNpyData(first)) Refuse("This is not a .npy file: it does not start with NumPy's magic string");
    // Ten bytes cover the magic, the two version bytes and the shorter length field, so the reads
    // of raw[6] and raw[7] below stay inside.
    if (first.size() < 10) Refuse("The .npy file ends inside its header");
    const auto* raw = reinterpret_cast<const unsigned char*>(first.data());
    if ((raw[6] < 1 || raw[6] > 3) || raw[7] != 0) {
        Refuse("The .npy file is of version " + std::to_string(raw[6]) + "." + std::to_string(raw[7]) +
               "; versions 1.0, 2.0 and 3.0 are read");
    }
    // The length field starts at byte 8 and takes two bytes in version 1.0 and four in the others,
    // so the dict starts at byte 10 or 12.
    const int lengthBytes = raw[6] == 1 ? 2 : 4;
    const std::size_t start = 8 + static_cast<std::size_t>(lengthBytes);
    if (first.size() < start) Refuse("The .npy file ends inside its header");
    const uint64_t length = LittleEndian(raw + 8, lengthBytes);
    // A four-byte length can claim almost 4 GiB, so it is bounded before anyone acts on it.
    if (length > kNpyLongestHeader) {
        Refuse("The .npy file's header takes " + std::to_string(length) + " bytes, more than any NumPy writes");
    }
    return start + static_cast<std::size_t>(length);
}

NpyHeader ParseNpyHeader(std::string_view bytes) {
    NpyHeader header;
    header.DataOffset = NpyHeaderEnd(bytes);
    if (header.DataOffset > bytes.size()) Refuse("The .npy file ends inside its header");
    header.Major = static_cast<unsigned char>(bytes[6]);
    const std::size_t start = header.Major == 1 ? 10 : 12;
    const std::size_t length = header.DataOffset - start;
    const std::string_view text = bytes.substr(start, length);
    // For a header of nothing but blanks, npos + 1 wraps to 0 and the text is empty.
    header.Dict = std::string(text.substr(0, text.find_last_not_of(" \t\r\n") + 1));
    Literal dict(bytes.substr(start, static_cast<std::size_t>(length)));
    dict.Expect('{', "the dict's '{'");
    std::set<std::string> seen;
    std::optional<std::vector<uint64_t>> shape;
    // Keys may come in any order. After a comma the loop's own test accepts the closing brace, so
    // a trailing comma, as NumPy writes, is allowed.
    while (!dict.Take('}')) {
        const std::string key = dict.String();
        // A repeated key would otherwise overwrite the earlier value.
        if (!seen.insert(key).second) Refuse("The header names '" + key + "' twice");
        dict.Expect(':', "a ':' after a key");
        if (key == "descr") {
            // For records NumPy writes a list here, which starts with '[' and not a quote.
            if (dict.Peek() != '\'' && dict.Peek() != '"') {
                Refuse("The file holds records of several fields, not one integer a sample");
            }
            ReadDescr(dict.String(), header);
        } else if (key == "fortran_order") {
            header.FortranOrder = dict.Boolean();
        } else if (key == "shape") {
            shape = dict.Tuple();
        } else {
            Refuse("The header holds '" + key + "', which NumPy's headers do not");
        }
        if (!dict.Take(',')) {
            dict.Expect('}', "the dict's '}'");
            break;
        }
    }
    // The padding after the dict is blanks and a new line, which AtEnd skips.
    if (!dict.AtEnd()) Refuse("The header holds more than its dict");
    for (const char* key : {"descr", "fortran_order", "shape"}) {
        if (!seen.contains(key)) Refuse(std::string("The header does not say its '") + key + "'");
    }
    // `shape` is set by now: the loop above refused a header without that key.
    if (shape->size() != 1) {
        Refuse(shape->empty() ? std::string("The file holds a single value, not a sequence of samples")
                              : "The file holds an array of " + std::to_string(shape->size()) + " dimensions (" +
                                    Dimensions(*shape) + "); a sequence of samples has one");
    }
    header.Count = shape->front();
    return header;
}

void CheckNpyElements(const NpyHeader& header, uint64_t fileBytes) {
    // The min keeps the subtraction from wrapping when there are fewer bytes than the offset;
    // `held` is then 0.
    const uint64_t held = fileBytes - std::min<uint64_t>(fileBytes, header.DataOffset);
    const auto item = static_cast<uint64_t>(header.ItemBytes);
    // Divides because Count may be any 64-bit number and Count * item could wrap. Once this
    // passes, the products below are at most `held`. With 10 bytes held and items of 4, a count of
    // 3 is refused here and a count of 2 leaves 2 bytes over, refused next.
    if (header.Count > held / item) {
        Refuse("The .npy file is cut short: its shape says " + std::to_string(header.Count) + " elements of " +
               std::to_string(item) + " bytes, and it holds " + std::to_string(held) + " bytes of them");
    }
    if (held != header.Count * item) {
        Refuse("The .npy file holds " + std::to_string(held - header.Count * item) + " bytes past its " +
               std::to_string(header.Count) + " elements");
    }
}

std::vector<int32_t> ReadNpySamples(std::string_view bytes, uint64_t mostSamples) {
    const NpyHeader header = ParseNpyHeader(bytes);
    CheckNpyElements(header, bytes.size());
    // Must come before the vector is made, which takes four bytes a sample whatever the width in
    // the file.
    if (header.Count > mostSamples) {
        Refuse("Its " + std::to_string(header.Count) + " samples would not fit in memory: at most " +
               std::to_string(mostSamples) + " may be read");
    }
    std::vector<int32_t> samples(static_cast<std::size_t>(header.Count));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + header.DataOffset;
    // True for '>i4' on a little-endian machine. Marks '|' and '=' were read as the machine's own
    // order, so they give false.
    const bool swap = header.BigEndian != (std::endian::native == std::endian::big);
    const bool sign = header.Kind == 'i';
    switch (header.ItemBytes) {
        case 1:
            sign ? Convert<int8_t>(data, header.Count, swap, samples.data())
                 : Convert<uint8_t>(data, header.Count, swap, samples.data());
            break;
        case 2:
            sign ? Convert<int16_t>(data, header.Count, swap, samples.data())
                 : Convert<uint16_t>(data, header.Count, swap, samples.data());
            break;
        case 4:
            sign ? Convert<int32_t>(data, header.Count, swap, samples.data())
                 : Convert<uint32_t>(data, header.Count, swap, samples.data());
            break;
        // ReadDescr lets through widths 1, 2, 4 and 8 only, so this is 8.
        default:
            sign ? Convert<int64_t>(data, header.Count, swap, samples.data())
                 : Convert<uint64_t>(data, header.Count, swap, samples.data());
            break;
    }
    return samples;
}

std::vector<int32_t> ReadNpyFd(int fd, uint64_t size, uint64_t mostSamples) {
    // mmap fails for a length of zero; an empty view gets the ordinary refusal for a missing magic
    // string instead.
    if (size == 0) {
        return ReadNpySamples({}, mostSamples);
    }
    if (size > std::numeric_limits<std::size_t>::max()) Refuse("The .npy file is too large to be mapped");
    const auto length = static_cast<std::size_t>(size);
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        Refuse(std::string("The .npy file cannot be mapped into memory: ") + std::strerror(errno));
    }
    // Its elements are read once, front to back.
    ::madvise(mapped, length, MADV_SEQUENTIAL);
    // Refuse leaves by an exception, so the unmapping sits in a destructor that runs on that way
    // out too. The samples returned are a copy and do not depend on the mapping. The descriptor is
    // not closed here.
    struct Unmap {
        void* At;
        std::size_t Length;
        ~Unmap() { ::munmap(At, Length); }
    } unmap{mapped, length};
    return ReadNpySamples(std::string_view(static_cast<const char*>(mapped), length), mostSamples);
}

std::string NpyBytes(std::span<const int32_t> samples) {
    // The comma after the count makes it a tuple of one in Python; "(5)" would be just a number.
    std::string dict = "{'descr': '<i4', 'fortran_order': False, 'shape': (" + std::to_string(samples.size()) + ",), }";
    // Blanks and a new line after the dict, so that the elements start at a multiple of 64 bytes.
    const std::size_t unpadded = 10 + dict.size() + 1;
    // For 5 samples the dict has 57 characters, so unpadded is 10 + 57 + 1 = 68 and 60 blanks
    // bring the elements to byte 128. The outer % 64 adds none when the length is already a
    // multiple.
    dict.append((64 - unpadded % 64) % 64, ' ');
    dict += '\n';
    std::string bytes(kNpyMagic);
    bytes += '\x01';
    bytes += '\x00';
    // Low byte first, as version 1.0 asks. A count has at most 20 digits, so the dict's length
    // fits these two bytes with ease.
    bytes += static_cast<char>(dict.size() & 0xFF);
    bytes += static_cast<char>(dict.size() >> 8);
    bytes += dict;
    const std::size_t at = bytes.size();
    bytes.resize(at + samples.size() * sizeof(int32_t));
    // In a little-endian machine's memory the samples already have the '<i4' layout and are copied
    // whole; elsewhere each is swapped first.
    if constexpr (std::endian::native == std::endian::little) {
        // An empty span may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!samples.empty()) std::memcpy(bytes.data() + at, samples.data(), samples.size() * sizeof(int32_t));
    } else {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const int32_t v = Swapped(samples[i]);
            std::memcpy(bytes.data() + at + i * sizeof v, &v, sizeof v);
        }
    }
    return bytes;
}

// The complete file is built in memory before writing, which takes about as much again as the
// samples. The string returned is WriteFileAtomically's, passed on unchanged.
std::string WriteNpyFile(const std::string& path, std::span<const int32_t> samples) {
    return WriteFileAtomically(path, NpyBytes(samples));
}

}  // namespace quorvane
