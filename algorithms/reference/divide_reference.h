#pragma once

// The straightforward divisions: every table cell of N x (K+1) x (S+1) (known count) or
// N x (S+1) (unknown count) allocated, and every range minimum found by scanning its range.
// They are kept as the definition the fast divisions of algorithms/divide.h must match bit for bit
// (cost, positions, series ends, samples, ties), and as the baseline their speed is measured
// against. Their local costs take the portable path, the reference the SIMD paths are held to.
// Only the tests and the benchmark link them; the program never does.

#include <cstdint>
#include <iostream>

#include "core/series_task.h"

namespace quorvane::reference {

/** DivideKnown of algorithms/divide.h, computed on the full tables. */
int64_t DivideKnown(SeriesTask& task, std::ostream& diag = std::cout);

/** DivideUnknown of algorithms/divide.h, computed on the full tables. */
int64_t DivideUnknown(SeriesTask& task);

}  // namespace quorvane::reference
