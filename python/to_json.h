#pragma once

#include <pybind11/pybind11.h>

#include <nlohmann/json.hpp>
#include <string>

namespace quorvane::python {

/**
 * A command's input document from keyword arguments, value for value as the tool's reader would
 * build it from the same JSON text: an integer array becomes the packed array the reader makes of
 * it (a C-contiguous native int32 NumPy array is copied straight from its buffer; other integer
 * dtypes are converted once), a float array is the list of floats it holds, and anything the
 * reader would refuse (a fraction, a value out of range, a wrong shape) is kept as it is so that the
 * command refuses it with the tool's own message. Keys are kept whatever they are, so fields the
 * module does not know reach the command unchanged. Throws pybind11::value_error for a value JSON
 * has no form for, naming it by its path, and for integer arrays that would not fit the memory
 * budget twice over (their packed copies and the command's own), before any copy is made.
 */
nlohmann::json DocumentFromKwargs(const pybind11::kwargs& fields);

/** One value as above; `path` names it in an error. */
nlohmann::json ValueToJson(pybind11::handle value, const std::string& path);

}  // namespace quorvane::python
