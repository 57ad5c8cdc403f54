#pragma once

#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

/** Output documents keep their fields in the documented order. */
using OutJson = nlohmann::ordered_json;

/** Entries First..Last (inclusive) of an integer array owned elsewhere, clipped to what it holds. */
struct IntSlice {
    const std::vector<int32_t>* Values = nullptr;
    int64_t First = 0;
    int64_t Last = -1;
};

/**
 * An output object whose long integer arrays are views (IntSlice) of the arrays they print, so
 * that holding it costs nothing that grows with them. Write() puts its text straight onto a stream;
 * ToJson() builds the whole tree where one is wanted. Fields keep the order they were added in.
 * The arrays viewed must outlive the document.
 */
class OutDocument {
public:
    OutDocument& Add(std::string key, OutJson value);
    OutDocument& Add(std::string key, IntSlice values);
    OutDocument& Add(std::string key, OutDocument object);

    /** Every field of `object` (a JSON object), in its order. */
    static OutDocument FromJson(const OutJson& object);

    /**
     * The text ToJson().dump(-1, ' ', false, replace) gives, byte for byte, written piece by piece
     * through a small buffer; no line break. The caller checks the stream's state.
     */
    void Write(std::ostream& out) const;

    OutJson ToJson() const;

    struct Field;
    /** The fields in their order, for a caller that turns the document into values of its own. */
    const std::vector<Field>& Fields() const { return fields_; }

private:
    class Writer;
    std::vector<Field> fields_;
};

/** The entries of `slice` as a JSON array. */
OutJson SliceJson(const IntSlice& slice);

/** The value, or null when absent. */
template <class T>
OutJson OptionalJson(const std::optional<T>& value) {
    return value ? OutJson(*value) : OutJson(nullptr);
}

/** One field of an OutDocument: a small value, a view of a long array, or an object of its own. */
struct OutDocument::Field {
    enum class Kind { Value, Ints, Object };
    std::string Key;
    Kind Type = Kind::Value;
    OutJson Value;
    IntSlice Ints;
    OutDocument Object;
};

}  // namespace quorvane
