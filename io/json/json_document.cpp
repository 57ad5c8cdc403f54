#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <ios>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/files/budget_text.h"
#include "io/json/int_array_text.h"
#include "io/json/json_input.h"
#include "io/json/lifted_int_arrays.h"
#include "io/json/packed_ints.h"

// Reading a whole JSON document: its text into memory, within the budget; its arrays of integers
// read straight from the text, packed; then simdjson's On-Demand parser over what is left, into the
// tree the field readers take. Text that simdjson refuses, or that its indexes would not fit beside,
// is read by nlohmann's parser, whose messages are the ones every refusal has always given.
namespace quorvane {

using nlohmann::json;

namespace {

// What a parse takes beyond the values it charges as they come, told by one pass over the text
// before any tree is built: every array and object its own allocation, every level of nesting its
// place on the builder's stack, and the longest number or string held whole, twice over in the
// library's buffers as they double, while it is read.
struct TextShape {
    uint64_t Containers = 0;
    uint64_t Deepest = 0;
    uint64_t LongestNumber = 0;
    uint64_t LongestString = 0;

    static constexpr uint64_t kContainerBytes = 96;
    static constexpr uint64_t kLevelBytes = 128;
    static constexpr uint64_t kTokenBytesPerByte = 5;

    // The root's own container and level are left with the few bytes every read holds anyway.
    uint64_t ContainerBytes() const { return (Containers - std::min<uint64_t>(Containers, 1)) * kContainerBytes; }
    uint64_t NestingBytes() const { return (Deepest - std::min<uint64_t>(Deepest, 1)) * kLevelBytes; }
    uint64_t TokenBytes() const { return std::max(LongestNumber, LongestString) * kTokenBytesPerByte; }
    uint64_t Bytes() const { return ContainerBytes() + NestingBytes() + TokenBytes(); }

    // What takes the most of Bytes, as a user would name it.
    std::string Largest() const {
        if (TokenBytes() >= ContainerBytes() && TokenBytes() >= NestingBytes()) {
            return LongestNumber >= LongestString ? "a number of " + std::to_string(LongestNumber) + " characters takes"
                                                  : "a string of " + std::to_string(LongestString) + " bytes takes";
        }
        if (NestingBytes() >= ContainerBytes()) {
            return "arrays and objects nested " + std::to_string(Deepest) + " deep take";
        }
        return std::to_string(Containers) + " arrays and objects take";
    }
};

// Strings are told by their unescaped quotes, as the parsers tell them; a string left open runs to
// the end of the text.
TextShape ShapeOf(std::string_view text) {
    TextShape shape;
    uint64_t depth = 0;
    uint64_t number = 0;  // the length of the number the scan is in
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size; ++at) {
        const char c = text[at];
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') {
            shape.LongestNumber = std::max(shape.LongestNumber, ++number);
            continue;
        }
        number = 0;
        switch (c) {
            case '[':
            case '{':
                ++shape.Containers;
                shape.Deepest = std::max(shape.Deepest, ++depth);
                break;
            case ']':
            case '}':
                depth -= depth > 0 ? 1 : 0;
                break;
            case '"': {
                std::size_t end = at + 1;
                for (;;) {
                    const void* quote = std::memchr(text.data() + end, '"', size - end);
                    if (quote == nullptr) {
                        end = size;
                        break;
                    }
                    end = static_cast<std::size_t>(static_cast<const char*>(quote) - text.data());
                    std::size_t run = 0;
                    while (text[end - 1 - run] == '\\') ++run;
                    if (run % 2 == 0) break;
                    ++end;
                }
                shape.LongestString = std::max<uint64_t>(shape.LongestString, end - at - 1);
                at = end;
                break;
            }
            default:
                break;
        }
    }
    return shape;
}

// At most what ShapeOf(text) would tell, from one count as fast as the text can be read: every opening
// bracket (inside strings too) a container and a level, and the whole text one token. A document
// of long arrays of numbers is far below its limit by this bound, so it is not walked byte by byte
// (that walk took four times as long as the rest of the reading).
TextShape ShapeAtMost(std::string_view text) {
    const uint64_t opens = CountOpenings(text);
    TextShape shape;
    shape.Containers = opens;
    shape.Deepest = opens;
    shape.LongestNumber = text.size();
    return shape;
}

// What the tree may take: half the budget, leaving the other half for the fields a command copies
// out of it, and never more than the budget leaves beside the text while both are held.
class TreeMeter {
public:
    /** `held`: what the budget holds beside the tree; `retry`: a tree too large is refused by Retry. */
    struct Retry {};
    TreeMeter(uint64_t budget, uint64_t held, bool retry)
        : budget_(budget), limit_(std::min(budget / 2, budget > held ? budget - held : 0)), retry_(retry) {}

    // What a value costs as the library keeps it, with room for the containers' growth.
    static constexpr uint64_t kElementBytes = 2 * sizeof(json);
    static constexpr uint64_t kMemberBytes = 96;
    static constexpr uint64_t kStringBytes = 32;
    static constexpr uint64_t kPackedBytes = 2 * sizeof(int32_t);

    void Charge(uint64_t bytes) {
        used_ += bytes;
        if (used_ > limit_) [[unlikely]] {
            Refuse();
        }
    }
    /** Charges what `shape` tells the parse takes, refused by its largest part when it is too much. */
    void ChargeShape(const TextShape& shape) {
        if (used_ + shape.Bytes() > limit_) {
            throw InputError("input: would not fit in memory: " + shape.Largest() + " more than " + LimitText());
        }
        used_ += shape.Bytes();
    }
    /** Gives back what was charged for memory let go. */
    void Refund(uint64_t bytes) { used_ -= std::min(bytes, used_); }
    /** What may still be charged. */
    uint64_t Room() const { return limit_ - std::min(used_, limit_); }

private:
    [[noreturn, gnu::noinline, gnu::cold]] void Refuse() const {
        if (retry_) {
            throw Retry{};
        }
        throw InputError("input: would not fit in memory: reading it takes more than " + LimitText());
    }

    std::string LimitText() const {
        if (limit_ == budget_ / 2) {
            return Mebibytes(limit_) + ", half of the " + Mebibytes(budget_) + " that may be used";
        }
        return "the " + Mebibytes(limit_) + " its text leaves of the " + Mebibytes(budget_) + " that may be used";
    }

    uint64_t budget_;
    uint64_t limit_;
    bool retry_;
    uint64_t used_ = 0;
};

/** simdjson refused the text; nlohmann's parser reads it instead. */
struct SimdRefused {};

// Builds the tree from simdjson's On-Demand values as nlohmann's own parser would (a repeated key
// keeps its last value, a whole number not below zero is unsigned), arrays of 32-bit integers
// packed. Every error of simdjson ends it: the text is then read by the library.
class SimdBuilder {
public:
    /** `skeleton`: the text simdjson reads; `lifted`: the arrays taken out of it, each left there as "[]". */
    SimdBuilder(TreeMeter& meter, std::string_view skeleton, std::vector<LiftedIntArrays::Array>& lifted)
        : meter_(meter), skeleton_(skeleton), lifted_(lifted) {}

    static constexpr int kDeepest = 64;

    json Document(simdjson::ondemand::document& doc) {
        simdjson::ondemand::json_type type{};
        Check(doc.type().get(type));
        json out;
        switch (type) {
            case simdjson::ondemand::json_type::object: {
                simdjson::ondemand::object object;
                Check(doc.get_object().get(object));
                out = Object(object);
                break;
            }
            case simdjson::ondemand::json_type::array: {
                std::string_view token;
                Check(doc.raw_json_token().get(token));
                simdjson::ondemand::array array;
                Check(doc.get_array().get(array));
                out = ArrayAt(token, array);
                break;
            }
            default:
                // A bare number, string or literal as the whole document: no document of this
                // program is one, and the library reads it as it always has.
                throw SimdRefused{};
        }
        // Past the root's end there must be nothing but blanks: simdjson says so by having no
        // place left to point at.
        const char* rest = nullptr;
        if (doc.current_location().get(rest) == simdjson::SUCCESS || next_ != lifted_.size()) {
            throw SimdRefused{};
        }
        return out;
    }

private:
    static void Check(simdjson::error_code error) {
        if (error != simdjson::SUCCESS) [[unlikely]] {
            throw SimdRefused{};
        }
    }

    json Value(simdjson::ondemand::value value) {
        simdjson::ondemand::json_type type{};
        Check(value.type().get(type));
        const bool nested =
            type == simdjson::ondemand::json_type::object || type == simdjson::ondemand::json_type::array;
        // No document of this program nests deeply; deeper text goes to the library, whose parser
        // keeps its own stack, before simdjson's fixed depth or this one's recursion can run out.
        if (nested && depth_ >= kDeepest) {
            throw SimdRefused{};
        }
        const Nesting in(depth_, nested);
        if (type == simdjson::ondemand::json_type::object) {
            simdjson::ondemand::object object;
            Check(value.get_object().get(object));
            return Object(object);
        }
        if (type == simdjson::ondemand::json_type::array) {
            const std::string_view token = value.raw_json_token();
            simdjson::ondemand::array array;
            Check(value.get_array().get(array));
            return ArrayAt(token, array);
        }
        return Scalar(value, type);
    }

    // The array whose text starts `token`: the lifted array that stood there, if one did, else
    // the array simdjson reads.
    json ArrayAt(std::string_view token, simdjson::ondemand::array& array) {
        const auto at = static_cast<std::size_t>(token.data() - skeleton_.data());
        if (next_ < lifted_.size() && lifted_[next_].At == at) {
            // Its "[]" is passed over as the empty array it is.
            for (auto element : array) {
                (void)element;
                throw SimdRefused{};
            }
            return json::binary(std::move(lifted_[next_++].Packed), kPackedInts);
        }
        return Array(array);
    }

    json Scalar(simdjson::ondemand::value value, simdjson::ondemand::json_type type) {
        switch (type) {
            case simdjson::ondemand::json_type::number:
                return Number(value);
            case simdjson::ondemand::json_type::string: {
                std::string_view text;
                Check(value.get_string().get(text));
                meter_.Charge(TreeMeter::kStringBytes + text.size());
                return json(std::string(text));
            }
            case simdjson::ondemand::json_type::boolean: {
                bool b = false;
                Check(value.get_bool().get(b));
                return json(b);
            }
            case simdjson::ondemand::json_type::null: {
                bool isNull = false;
                Check(value.is_null().get(isNull));
                if (!isNull) throw SimdRefused{};
                return json(nullptr);
            }
            default:
                throw SimdRefused{};
        }
    }

    // The type is told first and the value asked for as that type: get_number() of this simdjson
    // gives 0 for a fraction of 19 digits or more, where get_double() reads it right.
    static json Number(simdjson::ondemand::value value) {
        simdjson::ondemand::number_type type{};
        Check(value.get_number_type().get(type));
        switch (type) {
            case simdjson::ondemand::number_type::signed_integer: {
                int64_t v = 0;
                Check(value.get_int64().get(v));
                return v < 0 ? json(v) : json(static_cast<uint64_t>(v));
            }
            case simdjson::ondemand::number_type::unsigned_integer: {
                uint64_t v = 0;
                Check(value.get_uint64().get(v));
                return json(v);
            }
            default: {
                double v = 0;
                Check(value.get_double().get(v));
                return json(v);
            }
        }
    }

    json Object(simdjson::ondemand::object object) {
        json out = json::object();
        for (auto field : object) {
            simdjson::ondemand::field member;
            Check(std::move(field).get(member));
            std::string_view key;
            Check(member.unescaped_key().get(key));
            meter_.Charge(TreeMeter::kMemberBytes + key.size());
            out[std::string(key)] = Value(member.value());
        }
        return out;
    }

    // Entries go packed while each is a 32-bit integer; the first that is not unpacks the array.
    // Each entry is asked for as an integer straight away: a value that is not one is left where
    // it is and read by its type instead. The packed bytes grow by doubling, each growth charged
    // before it is taken.
    json Array(simdjson::ondemand::array array) {
        std::vector<std::uint8_t> packed;
        json out = json::array();
        std::size_t filled = 0;
        bool packing = true;
        for (auto element : array) {
            if (packing) {
                int64_t v = 0;
                if (element.get_int64().get(v) == simdjson::SUCCESS && v >= kInt32Min && v <= kInt32Max) [[likely]] {
                    if (filled * sizeof(int32_t) == packed.size()) {
                        Grow(packed);
                    }
                    const auto entry = static_cast<int32_t>(v);
                    std::memcpy(packed.data() + filled * sizeof entry, &entry, sizeof entry);
                    ++filled;
                    continue;
                }
                Unpack(packed, filled, out);
                packing = false;
            }
            simdjson::ondemand::value value;
            Check(std::move(element).get(value));
            meter_.Charge(TreeMeter::kElementBytes);
            out.push_back(Value(value));
        }
        if (packing && filled > 0) {
            packed.resize(filled * sizeof(int32_t));
            packed.shrink_to_fit();
            return json::binary(std::move(packed), kPackedInts);
        }
        return out;
    }

    // Room for as many entries again (64 at first), charged at the packed price per entry before
    // the bytes are taken.
    void Grow(std::vector<std::uint8_t>& packed) {
        const std::size_t entries = std::max<std::size_t>(64, packed.size() / sizeof(int32_t));
        meter_.Charge(TreeMeter::kPackedBytes * entries);
        packed.resize(packed.size() + entries * sizeof(int32_t));
    }

    void Unpack(std::vector<std::uint8_t>& bytes, std::size_t filled, json& out) {
        for (std::size_t i = 0; i < filled; ++i) {
            int32_t entry = 0;
            std::memcpy(&entry, bytes.data() + i * sizeof entry, sizeof entry);
            meter_.Charge(TreeMeter::kElementBytes);
            out.push_back(entry >= 0 ? json(static_cast<uint64_t>(entry)) : json(int64_t{entry}));
        }
        bytes = {};
    }

    // Counts one level deeper while a nested value is built.
    struct Nesting {
        Nesting(int& depth, bool nested) : depth_(depth), nested_(nested) { depth_ += nested_ ? 1 : 0; }
        ~Nesting() { depth_ -= nested_ ? 1 : 0; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth_;
        bool nested_;
    };

    TreeMeter& meter_;
    std::string_view skeleton_;
    std::vector<LiftedIntArrays::Array>& lifted_;
    std::size_t next_ = 0;  // the first of lifted_ not yet met
    int depth_ = 0;
};

// Builds the document from the parser's events as the library's own builder does (a repeated key
// keeps its last value), except that arrays of 32-bit integers are packed as they come, and
// charges every value its memory against a limit. An array is packed until its first entry that
// is not such an integer, which unpacks it.
class PackingBuilder {
public:
    explicit PackingBuilder(TreeMeter& meter) : meter_(meter) {}

    json Result;

    bool null() { return Put(json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Put(json(v)) != nullptr; }
    bool number_integer(json::number_integer_t v) { return Pack(v) || Put(json(v)) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) {
        return (v <= static_cast<json::number_unsigned_t>(kInt32Max) && Pack(static_cast<int64_t>(v))) ||
               Put(json(v)) != nullptr;
    }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(json(v)) != nullptr; }
    bool string(json::string_t& v) {
        meter_.Charge(TreeMeter::kStringBytes + v.size());
        return Put(json(std::move(v))) != nullptr;
    }
    bool binary(json::binary_t&) { return true; }  // not in JSON text
    bool start_object(std::size_t) {
        stack_.push_back({Put(json::object()), false, {}});
        return true;
    }
    bool key(json::string_t& k) {
        meter_.Charge(TreeMeter::kMemberBytes + k.size());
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
    struct Frame {
        json* Value;
        bool Packing = false;
        std::vector<std::uint8_t> Bytes;  // the packed entries so far
    };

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
        meter_.Charge(TreeMeter::kPackedBytes * static_cast<uint64_t>(count));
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
            meter_.Charge(TreeMeter::kElementBytes);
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
        meter_.Charge(TreeMeter::kElementBytes);
        top.Value->push_back(std::move(v));
        return &top.Value->back();
    }

    TreeMeter& meter_;
    std::vector<Frame> stack_;
    std::string key_;
};

// A token quoted in a message is cut to this many bytes: a number of a hundred megabytes would
// otherwise come back whole on one line.
constexpr std::size_t kLongestQuote = 40;

std::string WithoutExceptionId(const json::exception& e) {
    // The library prefixes its own exception id; the position and reason are what a user needs.
    std::string_view what = e.what();
    if (const std::size_t cut = what.find("] "); what.starts_with("[json.exception") && cut != what.npos) {
        what.remove_prefix(cut + 2);
    }
    // The library quotes the token it stopped at, as "last read: '...'" or "parsing '...'".
    std::string text(what);
    for (const char* mark : {"last read: '", "parsing '"}) {
        const std::size_t open = text.find(mark);
        if (open == std::string::npos) continue;
        const std::size_t from = open + std::strlen(mark);
        const std::size_t close = text.rfind('\'');
        if (close != std::string::npos && close > from && close - from > kLongestQuote) {
            text = text.substr(0, from + kLongestQuote) + "..." + text.substr(close);
        }
        break;
    }
    return OneLine(std::move(text));
}

// The bytes simdjson's parser takes for a text of `size` bytes: its structural indexes, four bytes
// for every byte of the text at the most, its buffer of unescaped strings, five thirds of a byte,
// and a little of its own.
uint64_t SimdParserBytes(std::size_t size) {
    const uint64_t padded = static_cast<uint64_t>(size) + simdjson::SIMDJSON_PADDING;
    return 4 * padded + 5 * padded / 3 + 64 + (uint64_t{1} << 16);
}

json ReadWithLibrary(std::string_view text, TreeMeter& meter) {
    PackingBuilder builder(meter);
    try {
        json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::parse_error& e) {
        throw InputError("input: not valid JSON: " + WithoutExceptionId(e));
    } catch (const json::out_of_range& e) {
        // Well-formed JSON, but a number such as 1e400 that no double holds.
        throw InputError("input: " + WithoutExceptionId(e));
    }
    return std::move(builder.Result);
}

}  // namespace

json ParseDocument(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw InputError("input: not valid JSON: " + WithoutExceptionId(e));
    } catch (const json::out_of_range& e) {
        throw InputError("input: " + WithoutExceptionId(e));
    }
}

namespace {

// The tree of the `size` bytes of text at `data`, held in `room` bytes with at least
// simdjson::SIMDJSON_PADDING of them behind the text, within `budgetBytes` for the text and the
// tree together.
json ParseHeldText(char* data, std::size_t size, std::size_t room, uint64_t budgetBytes) {
    // The padding the parsers read past the text holds blanks, not whatever the memory held.
    std::memset(data + size, ' ', simdjson::SIMDJSON_PADDING);
    const uint64_t held = room;
    static_assert(simdjson::SIMDJSON_PADDING >= kIntArrayReadAhead);
    // The arrays of integers are read first, straight from the text, and simdjson reads what is
    // left, all of it priced as the tree; where the tree outgrows what the budget leaves, or
    // simdjson refuses the text, the library reads the text as it lies, needing nothing beside it.
    // Refused before anything is built when what the text's shape alone takes is too much.
    // The bound is charged in place of the shape where it leaves the tree three quarters of its room.
    const std::string_view whole(data, size);
    const TextShape bound = ShapeAtMost(whole);
    const TextShape shape = bound.Bytes() <= TreeMeter(budgetBytes, held, false).Room() / 4 ? bound : ShapeOf(whole);
    TreeMeter(budgetBytes, held, false).ChargeShape(shape);
    try {
        TreeMeter meter(budgetBytes, held, true);
        meter.ChargeShape(shape);
        const LiftPricing pricing{[&meter](uint64_t bytes) { meter.Charge(bytes); },
                                  [&meter](uint64_t bytes) { meter.Refund(bytes); }};
        LiftedIntArrays lifted = LiftIntArrays(whole, simdjson::SIMDJSON_PADDING, pricing);
        const bool own = lifted.Arrays.empty();
        const std::string_view skeleton = own ? whole : std::string_view(lifted.Skeleton);
        meter.Charge(SimdParserBytes(skeleton.size()));
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document doc;
        const simdjson::padded_string_view view(skeleton.data(), skeleton.size(),
                                                own ? room : lifted.Skeleton.capacity());
        if (parser.iterate(view).get(doc) == simdjson::SUCCESS) {
            return SimdBuilder(meter, skeleton, lifted.Arrays).Document(doc);
        }
    } catch (const SimdRefused&) {
    } catch (const TreeMeter::Retry&) {
    }
    TreeMeter meter(budgetBytes, held, false);
    meter.ChargeShape(shape);
    return ReadWithLibrary(whole, meter);
}

}  // namespace

json ReadDocument(std::istream& stream, const std::string& what, uint64_t budgetBytes) {
    HeldText text = ReadTextWithin(stream.rdbuf(), what, budgetBytes, simdjson::SIMDJSON_PADDING);
    return ParseHeldText(text.Data.get(), text.Size, text.Room, budgetBytes);
}

json ReadDocumentText(std::string text, const std::string& what, uint64_t budgetBytes) {
    CheckTextRead(text, 0, what, budgetBytes);
    const std::size_t size = text.size();
    // The padding lies inside the string, so it may be written.
    text.resize(size + simdjson::SIMDJSON_PADDING);
    return ParseHeldText(text.data(), size, text.capacity(), budgetBytes);
}

}  // namespace quorvane
