#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/input_error.h"

namespace quorvane {

/** The whole of `text` as one JSON document; a syntax error becomes an InputError. */
nlohmann::json ParseDocument(const std::string& text);

/**
 * One JSON document read from `stream`: its whole text first (refused beyond `budgetBytes`, or
 * holding a NUL byte), then its arrays of integers read from the text and the rest parsed by
 * simdjson where its indexes fit the budget beside the text, else the whole by the library, with the syntax errors ParseDocument gives; `what` names the
 * input in a read error ("input: standard input", "file \"in.json\""). Every non-empty array of
 * integers that all fit in 32 bits is kept packed, four bytes an entry, where a tree would take 16
 * and more: IsArray, ReadIntArray and ObjectReader::IntArray read it as the array it was. Refuses,
 * as soon as either is passed, more than `budgetBytes` of text and a document that would take more
 * than half of `budgetBytes` (or than the budget leaves beside its text), leaving the other half
 * for the fields a command copies out of it before letting it go.
 */
nlohmann::json ReadDocument(std::istream& stream, const std::string& what, uint64_t budgetBytes);

/** ReadDocument of a text already held, which it takes over rather than copies. */
nlohmann::json ReadDocumentText(std::string text, const std::string& what, uint64_t budgetBytes);

/**
 * `values` as the packed array ReadDocument makes of an array of integers (an empty array stays an
 * ordinary one, as in ReadDocument), for documents built in memory rather than read from text.
 */
nlohmann::json PackedIntArray(std::span<const int32_t> values);

/** True for a JSON array, packed (ReadDocument) or not. */
bool IsArray(const nlohmann::json& value);

/** `value` as an integer lo..hi (both within int64); floats, strings and the like are refused. */
int64_t ReadInt(const nlohmann::json& value, const std::string& path, int64_t lo, int64_t hi);

/** `value` as an array of integers lo..hi, each within int32. */
std::vector<int32_t> ReadIntArray(const nlohmann::json& value, const std::string& path, int64_t lo, int64_t hi);

/**
 * Strict reader of one JSON object. Every getter checks presence, type and range and names the
 * field by its dotted path in the error. Finish() refuses every key that no getter asked for and
 * Ignore() did not excuse, so a misspelt field is reported instead of silently defaulted.
 */
class ObjectReader {
public:
    /** `path` names the object in errors; empty for the document itself. */
    ObjectReader(const nlohmann::json& value, std::string path);

    bool Has(const std::string& key) const;
    /** The raw value of a required field, marked as read. */
    const nlohmann::json& Value(const std::string& key);

    int64_t Int(const std::string& key, int64_t lo, int64_t hi);
    std::optional<int64_t> OptionalInt(const std::string& key, int64_t lo, int64_t hi);
    bool Bool(const std::string& key);
    std::string String(const std::string& key);
    std::vector<int32_t> IntArray(const std::string& key, int64_t lo, int64_t hi);
    ObjectReader Object(const std::string& key);

    /** Excuses these keys from Finish() whatever they hold. */
    void Ignore(std::initializer_list<const char*> keys);
    /** Refuses the first key not read or excused. */
    void Finish() const;

    /** Dotted path of a field of this object, for errors raised by the caller. */
    std::string PathOf(const std::string& key) const;

private:
    const nlohmann::json& value_;
    std::string path_;
    std::set<std::string> seen_;
};

}  // namespace quorvane
