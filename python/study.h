#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "io/json/json_output.h"

namespace quorvane::python {

/** What a study gives: its summary, and its CSV rows (header first) when they were asked for. */
struct StudyOutcome {
    OutJson Summary;
    std::string Csv;
};

/** The watchers' view of a running study: trials done of total. */
struct StudyCounters {
    std::atomic<int64_t> Done{0};
    std::atomic<int64_t> Total{0};
};

/**
 * The whole study of `input` as `quorvane-cli study` runs it (the same summary and, with `rows`,
 * the bytes its --csv file would hold), on `threads` workers (0: every core) cut, as the tool cuts
 * them, to as many as the memory budget holds side by side. Once `cancel` is set
 * no trial starts, and WorkCancelled is thrown after those running.
 */
StudyOutcome RunStudyDocument(const nlohmann::json& input, int threads, bool rows, const std::atomic<bool>& cancel,
                              StudyCounters& counters);

/**
 * The study CSV text as a dict of NumPy arrays keyed by its header's column names: int64 where
 * every field is a whole number, float64 where every field is a number or empty (NaN), else str.
 */
pybind11::dict CsvColumns(const std::string& csv);

}  // namespace quorvane::python
