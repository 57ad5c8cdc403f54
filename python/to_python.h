#pragma once

#include <pybind11/pybind11.h>

#include <memory>

#include "io/json/json_output.h"

namespace quorvane::python {

/**
 * A command's output document as a dict with the same keys in the same order. Every array of
 * integers within int32 becomes a NumPy int32 array (an array of equally long such arrays a 2-D
 * one); an empty array stays an empty list, as nothing says what it would have held. The long
 * arrays the document views are not copied: their NumPy arrays keep `owner` alive.
 */
pybind11::dict DocumentToPython(const OutDocument& document, const std::shared_ptr<const void>& owner);

/** One JSON value as above. */
pybind11::object JsonToPython(const OutJson& value);

}  // namespace quorvane::python
