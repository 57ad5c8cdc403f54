#include "python/to_json.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "io/json/json_input.h"
#include "run/memory_price.h"

namespace py = pybind11;
using nlohmann::json;

namespace quorvane::python {
namespace {

constexpr int64_t kInt32Lo = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Hi = std::numeric_limits<int32_t>::max();

// The integers of one document's packed arrays, counted as they are packed: each is held twice on
// its way into a command (the packed copy and the command's own), so a document whose arrays would
// take more than the budget is refused before the copies are made, not after.
thread_local uint64_t tPackedInts = 0;

void PricePacked(std::size_t n, const std::string& path) {
    tPackedInts += n;
    const uint64_t budget = MemoryBudgetFromEnvironment();
    const long double bytes = 2.0L * sizeof(int32_t) * static_cast<long double>(tPackedInts);
    if (bytes > static_cast<long double>(budget)) {
        constexpr long double kMiB = 1024.0L * 1024.0L;
        throw py::value_error("field \"" + path + "\": would not fit in memory: " + std::to_string(tPackedInts) +
                              " integers take " + std::to_string(static_cast<uint64_t>(bytes / kMiB + 0.5L)) +
                              " MiB to hand over, at most " + std::to_string(budget / (1024 * 1024)) +
                              " MiB may be used");
    }
}

// A Python int as JSON text would carry it: beyond 64 bits the text reader gives a double, which
// the commands refuse as they refuse any fraction.
json IntToJson(py::handle value) {
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow == 0) {
        return json(static_cast<int64_t>(v));
    }
    // From 2^63 to 2^64 - 1 the value still fits uint64 and stays exact. Beyond that the call
    // raises OverflowError, which is cleared so that it does not surface in some later Python
    // call, and the value goes on as a double.
    if (overflow > 0) {
        const unsigned long long u = PyLong_AsUnsignedLongLong(value.ptr());
        if (!PyErr_Occurred()) {
            return json(static_cast<uint64_t>(u));
        }
        PyErr_Clear();
    }
    return json(PyLong_AsDouble(value.ptr()));
}

// bool is a subclass of int in Python, so without the second test True would be packed as 1 and
// lose its JSON type.
bool IsPlainInt(py::handle value) {
    return PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr());
}

// A list of Python ints packs as the reader packs the same array of numbers in text.
json SequenceToJson(const py::sequence& items, const std::string& path) {
    const std::size_t n = py::len(items);
    std::vector<int32_t> packed;
    bool priced = false;
    for (const py::handle item : items) {
        if (!IsPlainInt(item)) {
            break;
        }
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(item.ptr(), &overflow);
        if (overflow != 0 || v < kInt32Lo || v > kInt32Hi) {
            break;
        }
        if (!priced) {
            PricePacked(n, path);
            packed.reserve(n);
            priced = true;
        }
        packed.push_back(static_cast<int32_t>(v));
    }
    if (n > 0 && packed.size() == n) {
        return PackedIntArray(packed);
    }
    json out = json::array();
    std::size_t i = 0;
    for (const py::handle item : items) {
        out.push_back(ValueToJson(item, path + "[" + std::to_string(i++) + "]"));
    }
    return out;
}

bool WithinInt32(const py::array& a) {
    // Signed types up to 32 bits and unsigned ones up to 16 fit whatever they hold, so the scan
    // for min and max is spared. Wider types are judged by their values, which needs at least one
    // element.
    const char kind = a.dtype().kind();
    if (kind == 'i' && a.itemsize() <= 4) {
        return true;
    }
    if (kind == 'u' && a.itemsize() <= 2) {
        return true;
    }
    // Compared as Python ints: a uint64 beyond int64 must not wrap on the way.
    return py::int_(a.attr("min")()) >= py::int_(kInt32Lo) && py::int_(a.attr("max")()) <= py::int_(kInt32Hi);
}

json VectorToJson(const py::array& a, const std::string& path) {
    if (a.size() == 0) {
        return json::array();
    }
    const char kind = a.dtype().kind();
    const bool integral = kind == 'i' || kind == 'u';
    if (integral && WithinInt32(a)) {
        PricePacked(static_cast<std::size_t>(a.size()), path);
        // Read in place when it already is what a packed array holds; else converted once.
        using Int32Array = py::array_t<int32_t, py::array::c_style | py::array::forcecast>;
        const Int32Array ints = Int32Array::check_(a) ? py::reinterpret_borrow<Int32Array>(a) : Int32Array(a);
        return PackedIntArray(std::span<const int32_t>(ints.data(), static_cast<std::size_t>(ints.size())));
    }
    return ValueToJson(a.attr("tolist")(), path);
}

json ArrayToJson(const py::array& a, const std::string& path) {
    if (a.ndim() == 0) {
        return ValueToJson(a.attr("item")(), path);
    }
    // Only integer dtypes give integers, as only integers in the text do: an array of floats,
    // whole or not, is read as the list of floats it holds and refused as the tool refuses them.
    const char kind = a.dtype().kind();
    if (kind != 'i' && kind != 'u') {
        return ValueToJson(a.attr("tolist")(), path);
    }
    if (a.ndim() == 1) {
        return VectorToJson(a, path);
    }
    json out = json::array();
    for (py::ssize_t i = 0; i < a.shape(0); ++i) {
        out.push_back(
            ArrayToJson(py::reinterpret_borrow<py::array>(a[py::int_(i)]), path + "[" + std::to_string(i) + "]"));
    }
    return out;
}

std::string Key(py::handle key, const std::string& path) {
    if (!py::isinstance<py::str>(key)) {
        throw py::value_error((path.empty() ? std::string("keys") : path + ": keys") + " must be strings, not " +
                              std::string(py::str(py::type::of(key).attr("__name__"))));
    }
    return key.cast<std::string>();
}

std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

}  // namespace

json ValueToJson(py::handle value, const std::string& path) {
    if (value.is_none()) {
        return nullptr;
    }
    if (PyBool_Check(value.ptr())) {
        return value.ptr() == Py_True;
    }
    if (PyLong_Check(value.ptr())) {
        return IntToJson(value);
    }
    if (PyFloat_Check(value.ptr())) {
        return PyFloat_AsDouble(value.ptr());
    }
    if (py::isinstance<py::str>(value)) {
        return value.cast<std::string>();
    }
    if (py::isinstance<py::dict>(value)) {
        json out = json::object();
        for (const auto& [key, item] : py::reinterpret_borrow<py::dict>(value)) {
            const std::string name = Key(key, path);
            out[name] = ValueToJson(item, Join(path, name));
        }
        return out;
    }
    if (py::isinstance<py::array>(value)) {
        return ArrayToJson(py::reinterpret_borrow<py::array>(value), path);
    }
    if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
        return SequenceToJson(py::reinterpret_borrow<py::sequence>(value), path);
    }
    // NumPy's scalars (numpy.int64(3), numpy.bool_) and whatever else NumPy takes as an array.
    const py::module_ np = py::module_::import("numpy");
    if (py::isinstance(value, np.attr("generic")) || py::hasattr(value, "__array__")) {
        return ArrayToJson(np.attr("asarray")(value), path);
    }
    // Sets, generators and objects without a JSON form are bad input as any bad value is.
    throw py::value_error((path.empty() ? std::string("value") : path) + ": a " +
                          std::string(py::str(py::type::of(value).attr("__name__"))) + " has no JSON form");
}

json DocumentFromKwargs(const py::kwargs& fields) {
    tPackedInts = 0;
    json out = json::object();
    for (const auto& [key, value] : fields) {
        const std::string name = key.cast<std::string>();
        out[name] = ValueToJson(value, name);
    }
    return out;
}

}  // namespace quorvane::python
