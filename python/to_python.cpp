/*
 * Turns a command's output into Python objects. DocumentToPython walks the fields in order: JSON
 * values go through JsonToPython, which copies, integer slices through SliceArray, and nested
 * documents through itself. SliceArray can lend out memory that belongs to the document's owner,
 * so the owner is handed down at each level and shared by the arrays that view it. The
 * interpreter's lock must be held.
 */
#include "python/to_python.h"

#include <pybind11/numpy.h>

#include <cstring>
#include <limits>

namespace py = pybind11;

namespace quorvane::python {
namespace {

bool Int32Value(const OutJson& v) {
    // Tested first because is_number_integer is true for unsigned values as well. Read as int64,
    // 18446744073709551615 would turn into -1 and pass the range check.
    if (v.is_number_unsigned()) {
        return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
    }
    return false;
}

bool Int32Vector(const OutJson& v) {
    // An empty array is refused, so that JsonToPython gives an empty list for it.
    if (!v.is_array() || v.empty()) {
        return false;
    }
    for (const OutJson& item : v) {
        if (!Int32Value(item)) {
            return false;
        }
    }
    return true;
}

// Rows of equal length, each an int32 vector: a matrix such as the alphabet's letters.
bool Int32Matrix(const OutJson& v) {
    if (!v.is_array() || v.empty()) {
        return false;
    }
    for (const OutJson& row : v) {
        // Each row is measured against the first. [[1, 2], [3]] is no matrix and ends up as a list
        // of two arrays.
        if (!Int32Vector(row) || row.size() != v.front().size()) {
            return false;
        }
    }
    return true;
}

// The caller must have found the value to be an int32 vector or matrix, because the numbers are
// narrowed here without a check. A new array is laid out row by row, so one pointer running
// straight through fills it: [[1, 2], [3, 4]] is written as 1, 2, 3, 4.
py::array_t<int32_t> Int32Array(const OutJson& v) {
    const bool matrix = Int32Matrix(v);
    const py::ssize_t rows = static_cast<py::ssize_t>(v.size());
    const py::ssize_t columns = matrix ? static_cast<py::ssize_t>(v.front().size()) : 1;
    py::array_t<int32_t> out = matrix ? py::array_t<int32_t>({rows, columns}) : py::array_t<int32_t>(rows);
    int32_t* data = out.mutable_data();
    for (const OutJson& item : v) {
        if (matrix) {
            for (const OutJson& x : item) {
                *data++ = static_cast<int32_t>(x.get<int64_t>());
            }
        } else {
            *data++ = static_cast<int32_t>(item.get<int64_t>());
        }
    }
    return out;
}

// A view of the slice, which stays valid while `owner` lives: the capsule holds a share of it.
py::array SliceArray(const IntSlice& slice, const std::shared_ptr<const void>& owner) {
    // First and Last are both inclusive and are cut to the values there are. With 10 values, -2 to
    // 12 becomes 0 to 9, a count of 10; 4 to 3 gives 0. A null Values counts as size 0, so `last`
    // falls below `first` and the pointer is not read.
    const int64_t size = slice.Values == nullptr ? 0 : static_cast<int64_t>(slice.Values->size());
    const int64_t first = std::max<int64_t>(slice.First, 0);
    const int64_t last = std::min<int64_t>(slice.Last, size - 1);
    const py::ssize_t count = last >= first ? static_cast<py::ssize_t>(last - first + 1) : 0;
    // Without an owner nothing would keep the memory alive for a view, so the values are copied.
    // An empty slice becomes an array of length 0.
    if (count == 0 || owner == nullptr) {
        py::array_t<int32_t> copy(count);
        if (count > 0) {
            std::memcpy(copy.mutable_data(), slice.Values->data() + first, static_cast<std::size_t>(count) * 4);
        }
        return copy;
    }
    // Given a base object, pybind11 makes a view where it would otherwise copy. Every view has its
    // own shared_ptr on the heap, deleted with the capsule, so arrays from one document can be
    // dropped in any order.
    const py::capsule keep(new std::shared_ptr<const void>(owner),
                           [](void* p) { delete static_cast<std::shared_ptr<const void>*>(p); });
    // The owner is this array's alone once the command has returned, so writing into it is safe.
    int32_t* data = const_cast<int32_t*>(slice.Values->data() + first);
    return py::array_t<int32_t>(count, data, keep);
}

}  // namespace

py::object JsonToPython(const OutJson& value) {
    switch (value.type()) {
        case OutJson::value_t::null:
            return py::none();
        case OutJson::value_t::boolean:
            return py::bool_(value.get<bool>());
        case OutJson::value_t::number_integer:
            return py::int_(value.get<int64_t>());
        case OutJson::value_t::number_unsigned:
            return py::int_(value.get<uint64_t>());
        case OutJson::value_t::number_float:
            return py::float_(value.get<double>());
        case OutJson::value_t::string:
            return py::str(value.get_ref<const std::string&>());
        case OutJson::value_t::object: {
            py::dict out;
            for (const auto& [key, item] : value.items()) {
                out[py::str(key)] = JsonToPython(item);
            }
            return out;
        }
        case OutJson::value_t::array: {
            // Arrays that are mixed, empty or out of range fall through to a list, whose items are
            // converted one by one and may still become arrays themselves.
            if (Int32Vector(value) || Int32Matrix(value)) {
                return Int32Array(value);
            }
            py::list out;
            for (const OutJson& item : value) {
                out.append(JsonToPython(item));
            }
            return out;
        }
        // The kinds left over are nlohmann's binary and discarded values.
        default:
            throw std::logic_error("an output document holds a value JSON has no text for");
    }
}

py::dict DocumentToPython(const OutDocument& document, const std::shared_ptr<const void>& owner) {
    py::dict out;
    for (const OutDocument::Field& field : document.Fields()) {
        const py::str key(field.Key);
        switch (field.Type) {
            case OutDocument::Field::Kind::Value:
                out[key] = JsonToPython(field.Value);
                break;
            case OutDocument::Field::Kind::Ints:
                out[key] = SliceArray(field.Ints, owner);
                break;
            case OutDocument::Field::Kind::Object:
                // The nested document's slices share the same owner, so it is passed on unchanged.
                out[key] = DocumentToPython(field.Object, owner);
                break;
        }
    }
    return out;
}

}  // namespace quorvane::python
