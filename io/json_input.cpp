#include "io/json_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ios>
#include <streambuf>
#include <string_view>
#include <utility>

#include "io/json_reader.h"

namespace quorvane {

using nlohmann::json;

namespace {
std::string WithoutExceptionId(const json::exception& e);
}  // namespace

json ParseDocument(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw InputError("input: not valid JSON: " + WithoutExceptionId(e));
    } catch (const json::out_of_range& e) {
        // Well-formed JSON, but a number such as 1e400 that no double holds.
        throw InputError("input: " + WithoutExceptionId(e));
    }
}

namespace {

// The binary subtype that marks a packed array of int32 entries; JSON text never yields a binary.
constexpr std::uint8_t kPackedInts = 32;

bool IsPacked(const json& value) {
    return value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == kPackedInts;
}

// Hands the stream's text on a buffer at a time, counting it against the limit and turning a
// read error (a directory as standard input, a closed descriptor, an unreadable special file),
// which the standard streams throw as ios_base::failure with the system's reason, into a refusal
// naming the input.
class CountedSource : public std::streambuf {
public:
    CountedSource(std::streambuf* source, const std::string& what, uint64_t limit)
        : source_(source), what_(what), limit_(limit) {}

protected:
    int_type underflow() override {
        std::streamsize got = 0;
        try {
            got = source_ != nullptr ? source_->sgetn(buffer_, sizeof buffer_) : 0;
        } catch (const std::ios_base::failure& e) {
            const std::string reason = e.code() ? e.code().message() : std::string("read error");
            throw InputError(what_ + ": cannot be read: " + OneLine(reason));
        }
        if (got <= 0) {
            return traits_type::eof();
        }
        // The library takes a NUL byte for the end of its input and would accept whatever follows;
        // JSON text holds none, not even inside a string.
        if (const void* nul = std::memchr(buffer_, 0, static_cast<std::size_t>(got))) {
            const uint64_t at = read_ + static_cast<uint64_t>(static_cast<const char*>(nul) - buffer_);
            throw InputError("input: not valid JSON: a NUL byte at byte " + std::to_string(at + 1));
        }
        read_ += static_cast<uint64_t>(got);
        if (read_ > limit_) {
            throw InputError(what_ + ": would not fit in memory: more than " + Mebibytes(limit_) +
                             " of text, at most " + Mebibytes(limit_) + " may be used");
        }
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    std::streambuf* source_;
    const std::string& what_;
    uint64_t limit_;
    uint64_t read_ = 0;
    char buffer_[1 << 16];
};

// Builds the document from the parser's events as the library's own builder does (a repeated key
// keeps its last value), except that arrays of 32-bit integers are packed as they come, and
// charges every value its memory against a limit. An array is packed until its first entry that
// is not such an integer, which unpacks it.
class PackingBuilder {
public:
    PackingBuilder(uint64_t limit, uint64_t budget) : limit_(limit), budget_(budget) {}

    json Result;

    bool null() { return Put(json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Put(json(v)) != nullptr; }
    bool number_integer(json::number_integer_t v) { return Pack(v) || Put(json(v)) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) {
        return (v <= static_cast<json::number_unsigned_t>(kInt32Max) && Pack(static_cast<int64_t>(v))) ||
               Put(json(v)) != nullptr;
    }
    bool small_integers(const int32_t* values, int count) {
        if (count > 0 && Packing()) {
            Append(values, count);
            return true;
        }
        for (int i = 0; i < count; ++i) {
            small_integer(values[i]);
        }
        return true;
    }
    bool small_integer(int64_t v) {
        return v < 0 ? number_integer(v) : number_unsigned(static_cast<json::number_unsigned_t>(v));
    }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(json(v)) != nullptr; }
    bool string(json::string_t& v) {
        Charge(kStringBytes + v.size());
        return Put(json(std::move(v))) != nullptr;
    }
    bool binary(json::binary_t&) { return true; }  // not in JSON text
    bool start_object(std::size_t) {
        stack_.push_back({Put(json::object()), false, {}});
        return true;
    }
    bool key(json::string_t& k) {
        Charge(kMemberBytes + k.size());
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        stack_.push_back({Put(json::array()), true, {}});
        return true;
    }
    bool end_array() {
        Frame& top = stack_.back();
        if (top.Packing && !top.Bytes.empty()) {
            *top.Value = json::binary(std::move(top.Bytes), kPackedInts);
        }
        stack_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    // What a value costs as the library keeps it, with room for the containers' growth.
    static constexpr uint64_t kElementBytes = 2 * sizeof(json);
    static constexpr uint64_t kMemberBytes = 96;
    static constexpr uint64_t kStringBytes = 32;
    static constexpr uint64_t kPackedBytes = 2 * sizeof(int32_t);

    struct Frame {
        json* Value;
        bool Packing = false;
        std::vector<std::uint8_t> Bytes;  // the packed entries so far
    };

    void Charge(uint64_t bytes) {
        used_ += bytes;
        if (used_ > limit_) [[unlikely]] {
            Refuse();
        }
    }
    [[noreturn, gnu::noinline, gnu::cold]] void Refuse() const {
        throw InputError("input: would not fit in memory: reading it takes more than " + Mebibytes(limit_) +
                         ", half of the " + Mebibytes(budget_) + " that may be used");
    }

    bool Packing() const { return !stack_.empty() && stack_.back().Packing; }

    bool Pack(int64_t v) {
        if (!Packing() || v < kInt32Min || v > kInt32Max) {
            return false;
        }
        const int32_t entry = static_cast<int32_t>(v);
        Append(&entry, 1);
        return true;
    }

    // Entries onto the innermost array, which is packing.
    void Append(const int32_t* entries, int count) {
        Charge(kPackedBytes * static_cast<uint64_t>(count));
        std::vector<std::uint8_t>& bytes = stack_.back().Bytes;
        const std::size_t added = static_cast<std::size_t>(count) * sizeof(int32_t);
        if (bytes.capacity() - bytes.size() < added) {
            // Doubling, as the vector itself would grow; reserved, so nothing is zeroed first.
            bytes.reserve(std::max<std::size_t>({64, 2 * bytes.capacity(), bytes.size() + added}));
        }
        const auto* raw = reinterpret_cast<const std::uint8_t*>(entries);
        bytes.insert(bytes.end(), raw, raw + added);
    }

    void Unpack(Frame& frame) {
        frame.Packing = false;
        for (std::size_t at = 0; at < frame.Bytes.size(); at += sizeof(int32_t)) {
            int32_t entry = 0;
            std::memcpy(&entry, frame.Bytes.data() + at, sizeof entry);
            Charge(kElementBytes);
            frame.Value->push_back(entry);
        }
        frame.Bytes = {};
    }

    // Puts `v` where the parser is; the address stays valid while `v` is the innermost open
    // container, since its parent takes no other value meanwhile.
    json* Put(json&& v) {
        if (stack_.empty()) {
            Result = std::move(v);
            return &Result;
        }
        Frame& top = stack_.back();
        if (top.Value->is_object()) {
            json& slot = (*top.Value)[key_];
            slot = std::move(v);
            return &slot;
        }
        if (top.Packing) {
            Unpack(top);
        }
        Charge(kElementBytes);
        top.Value->push_back(std::move(v));
        return &top.Value->back();
    }

    uint64_t limit_;
    uint64_t budget_;
    uint64_t used_ = 0;
    std::vector<Frame> stack_;
    std::string key_;
};

std::string WithoutExceptionId(const json::exception& e) {
    // The library prefixes its own exception id; the position and reason are what a user needs.
    std::string_view what = e.what();
    if (const std::size_t cut = what.find("] "); what.starts_with("[json.exception") && cut != what.npos) {
        what.remove_prefix(cut + 2);
    }
    return OneLine(std::string(what));
}

}  // namespace

json ReadDocument(std::istream& stream, const std::string& what, uint64_t budgetBytes) {
    std::streambuf* raw = stream.rdbuf();
    // Input that can be read again (a file, a string) goes through the fast reader first. Text it
    // refuses is read again by the library, whose messages are the ones a whole parse gives; a
    // pipe is read once, by the library.
    const std::streampos start =
        raw != nullptr ? raw->pubseekoff(0, std::ios_base::cur, std::ios_base::in) : std::streampos(-1);
    if (start != std::streampos(-1)) {
        try {
            CountedSource source(raw, what, budgetBytes);
            PackingBuilder builder(budgetBytes / 2, budgetBytes);
            JsonReader(&source).Read(builder);
            return std::move(builder.Result);
        } catch (const JsonSyntaxError&) {
        } catch (const JsonNumberOverflow&) {
        }
        if (raw->pubseekpos(start, std::ios_base::in) != start) {
            throw InputError("input: not valid JSON");
        }
    }
    CountedSource source(raw, what, budgetBytes);
    std::istream text(&source);
    PackingBuilder builder(budgetBytes / 2, budgetBytes);
    try {
        json::sax_parse(text, &builder);
    } catch (const json::parse_error& e) {
        throw InputError("input: not valid JSON: " + WithoutExceptionId(e));
    } catch (const json::out_of_range& e) {
        throw InputError("input: " + WithoutExceptionId(e));
    }
    return std::move(builder.Result);
}

json PackedIntArray(std::span<const int32_t> values) {
    if (values.empty()) {
        return json::array();
    }
    // Four bytes an entry in the machine's own byte order, which ReadIntArray copies straight
    // back; 3 values make 12 bytes.
    json::binary_t::container_type bytes(values.size_bytes());
    std::memcpy(bytes.data(), values.data(), values.size_bytes());
    return json::binary(std::move(bytes), kPackedInts);
}

bool IsArray(const json& value) {
    return value.is_array() || IsPacked(value);
}

namespace {

bool IntInRange(const json& value, int64_t lo, int64_t hi, int64_t& out) {
    // The library's is_number_integer is true for unsigned values too, so this test must come
    // first; a value above INT64_MAX would otherwise be read as a negative int64_t.
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        // A negative hi would become huge as uint64_t and let every value pass, so it is ruled out
        // before the cast.
        if (hi < 0 || u > static_cast<uint64_t>(hi)) {
            return false;
        }
        out = static_cast<int64_t>(u);
        return out >= lo;
    }
    if (value.is_number_integer()) {
        out = value.get<int64_t>();
        return out >= lo && out <= hi;
    }
    return false;
}

}  // namespace

int64_t ReadInt(const json& value, const std::string& path, int64_t lo, int64_t hi) {
    int64_t out = 0;
    if (!IntInRange(value, lo, hi, out)) {
        FieldError(path, RangeProblem(lo, hi));
    }
    return out;
}

std::vector<int32_t> ReadIntArray(const json& value, const std::string& path, int64_t lo, int64_t hi) {
    if (IsPacked(value)) {
        const std::vector<std::uint8_t>& bytes = value.get_binary();
        // One copy of the whole array, and its range checked by its least and greatest entries
        // (loops the compiler turns into vector instructions); the first entry out of range is
        // looked for only when there is one.
        std::vector<int32_t> out(bytes.size() / sizeof(int32_t));
        // An empty vector's data may be null, which memcpy must not be given even for 0 bytes.
        if (!out.empty()) {
            std::memcpy(out.data(), bytes.data(), out.size() * sizeof(int32_t));
        }
        // Reversed start values, so the first entry replaces both; with no entries neither test
        // below fires for bounds within int32.
        int32_t least = INT32_MAX;
        int32_t greatest = INT32_MIN;
        for (const int32_t entry : out) {
            least = std::min(least, entry);
            greatest = std::max(greatest, entry);
        }
        if (least < lo || greatest > hi) {
            for (std::size_t i = 0; i < out.size(); ++i) {
                if (out[i] < lo || out[i] > hi) {
                    FieldError(path + "[" + std::to_string(i) + "]", RangeProblem(lo, hi));
                }
            }
        }
        return out;
    }
    if (!value.is_array()) {
        FieldError(path, "must be an array of integers from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    std::vector<int32_t> out;
    out.reserve(value.size());
    for (const json& item : value) {
        int64_t v = 0;
        // The element's path is only built for the error, so long sequences stay cheap to read.
        if (!IntInRange(item, lo, hi, v)) {
            FieldError(path + "[" + std::to_string(out.size()) + "]", RangeProblem(lo, hi));
        }
        // Loses nothing as long as the caller keeps lo..hi within int32.
        out.push_back(static_cast<int32_t>(v));
    }
    return out;
}

// Keeps a reference to the JSON, not a copy, so the value must outlive the reader.
ObjectReader::ObjectReader(const json& value, std::string path) : value_(value), path_(std::move(path)) {
    if (!value_.is_object()) {
        if (path_.empty()) {
            throw InputError("input: must be a JSON object");
        }
        FieldError(path_, "must be an object");
    }
}

std::string ObjectReader::PathOf(const std::string& key) const {
    return path_.empty() ? key : path_ + "." + key;
}

// Does not mark the key as read: a key only tested here is still refused by Finish.
bool ObjectReader::Has(const std::string& key) const {
    return value_.contains(key);
}

const json& ObjectReader::Value(const std::string& key) {
    const auto it = value_.find(key);
    if (it == value_.end()) {
        FieldError(PathOf(key), "missing");
    }
    seen_.insert(key);
    return *it;
}

int64_t ObjectReader::Int(const std::string& key, int64_t lo, int64_t hi) {
    return ReadInt(Value(key), PathOf(key), lo, hi);
}

// Only an absent key gives nullopt; a key that holds null goes on to Int and is refused there.
std::optional<int64_t> ObjectReader::OptionalInt(const std::string& key, int64_t lo, int64_t hi) {
    if (!Has(key)) {
        return std::nullopt;
    }
    return Int(key, lo, hi);
}

bool ObjectReader::Bool(const std::string& key) {
    const json& v = Value(key);
    if (!v.is_boolean()) {
        FieldError(PathOf(key), "must be true or false");
    }
    return v.get<bool>();
}

std::string ObjectReader::String(const std::string& key) {
    const json& v = Value(key);
    if (!v.is_string()) {
        FieldError(PathOf(key), "must be a string");
    }
    return v.get<std::string>();
}

std::vector<int32_t> ObjectReader::IntArray(const std::string& key, int64_t lo, int64_t hi) {
    return ReadIntArray(Value(key), PathOf(key), lo, hi);
}

// The child has a seen_ of its own, so it needs its own Finish; the parent's does not look inside
// it.
ObjectReader ObjectReader::Object(const std::string& key) {
    return ObjectReader(Value(key), PathOf(key));
}

void ObjectReader::Ignore(std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        seen_.insert(key);
    }
}

void ObjectReader::Finish() const {
    for (const auto& item : value_.items()) {
        if (!seen_.contains(item.key())) {
            FieldError(PathOf(item.key()), "unknown field");
        }
    }
}

}  // namespace quorvane
