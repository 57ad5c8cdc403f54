#pragma once

#include <pybind11/pybind11.h>

namespace quorvane::python {

/**
 * Adds to `m` the readers of sequence and letter files, the envelope and the cutting of letters,
 * each the code the tool and the window read with, so a file gives Python the samples it gives them.
 */
void AddFileFunctions(pybind11::module_& m);

}  // namespace quorvane::python
