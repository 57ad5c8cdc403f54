/*
 * Turns parsed JSON into checked C++ values, raising an error that names the offending field by
 * its path. Integer arrays come in two forms, an ordinary JSON array or a binary value holding raw
 * 32-bit entries, and callers get the same vector from either. An ObjectReader wraps one object:
 * its getters look a key up, record it as seen and check its value, and Finish then compares the
 * object's keys with that record, so it belongs after the last getter.
 */
#include "io/json/json_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ios>
#include <streambuf>
#include <string_view>
#include <utility>

#include "io/json/packed_ints.h"

namespace quorvane {

using nlohmann::json;

json PackedIntArray(std::span<const int32_t> values) {
    if (values.empty()) {
        return json::array();
    }
    json::binary_t::container_type bytes(values.size_bytes());
    // Entries keep the machine's own byte order, four bytes each, so three values give 12 bytes;
    // ReadIntArray copies them back the same way.
    std::memcpy(bytes.data(), values.data(), values.size_bytes());
    return json::binary(std::move(bytes), kPackedInts);
}

bool IsArray(const json& value) {
    return value.is_array() || IsPacked(value);
}

namespace {

// Leaves the error to the caller; `out` may have been written even when the result is false.
bool IntInRange(const json& value, int64_t lo, int64_t hi, int64_t& out) {
    // Tested first because is_number_integer() is also true for unsigned values:
    // 18446744073709551615 read as int64_t would become -1 and pass a range of -1 to 10.
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        // A negative `hi` must be caught before the cast, which would turn it into a huge bound.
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
        if (!out.empty()) {
            std::memcpy(out.data(), bytes.data(), out.size() * sizeof(int32_t));
        }
        if (lo <= INT32_MIN && hi >= INT32_MAX) {
            return out;  // every packed entry is within 32 bits
        }
        // With a range of 0 to 9, entries 3, 12, -1 give least -1 and greatest 12, and the search
        // below then reports index 1, the first bad entry in order.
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
            // Each accepted entry has been appended, so the size of `out` is the index of the one
            // that failed.
            FieldError(path + "[" + std::to_string(out.size()) + "]", RangeProblem(lo, hi));
        }
        // The cast loses nothing only while lo and hi themselves lie within int32.
        out.push_back(static_cast<int32_t>(v));
    }
    return out;
}

// Keeps a reference to `value`, not a copy, so the JSON must outlive the reader.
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

// Does not mark the key as seen, so a field that is only tested for still fails Finish().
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

// Only an absent key gives nullopt; a field present as null goes through Int and is refused.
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

// The nested reader has its own record of seen keys, so this object's Finish() does not check the
// nested fields; call Finish() on the result too.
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
