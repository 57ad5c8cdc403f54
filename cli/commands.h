#pragma once

#include <atomic>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/input_error.h"
#include "io/json/json_output.h"
#include "study/study_runner.h"

namespace quorvane::cli {

// The study subcommand, with its CSV file, --resume and its progress line; every other command's
// answer is the one formats/answers.h gives.

/** The options of `study` besides its input. */
struct StudyOptions {
    std::optional<std::string> Csv;  // the rows, appended as trials finish
    std::optional<std::string> Svg;  // the curves
    int Threads = 0;                 // 0: every core
    bool Progress = false;           // a progress line even when standard error is no terminal
    bool Resume = false;             // keep the trials already in Csv
    StudyShard Shard;
};

/**
 * Runs a study and returns its summary; a progress line goes to `err` with options.Progress or when
 * `errIsTerminal`. Once `cancel` is set (Ctrl-C or SIGTERM set it) it stops after the trials
 * running finish, which are kept in the CSV file: it then throws Interrupted.
 */
OutJson StudyCommand(const nlohmann::json& input, const StudyOptions& options, std::ostream& err, bool errIsTerminal,
                     const std::atomic<bool>* cancel);

}  // namespace quorvane::cli
