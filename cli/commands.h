#pragma once

#include <atomic>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/division_progress.h"
#include "core/input_error.h"
#include "io/json/json_output.h"
#include "study/study_runner.h"

namespace quorvane::cli {

// Each subcommand turns its input document into its output document; any problem with the input
// is thrown as an InputError before anything is printed. The commands whose output grows with the
// sequences take their input by value and let it go once they have read it, and return their
// document as views of their result, which CommandOutput keeps alive until it is written.

/** A command's document and the result whose arrays it views. */
struct CommandOutput {
    std::shared_ptr<const void> Owner;
    OutDocument Document;
};

/** {"letters": [[20 samples] x 21]}, the alphabet a started program builds. */
OutJson AlphabetCommand();

/** Generates one series (no division) as a run would, from a preset or the dialog's five values. */
CommandOutput GenerateCommand(nlohmann::json input);

/**
 * Divides a given observable sequence with the known- or unknown-count division; with `svgPath`,
 * also saves the results picture there.
 */
CommandOutput DivideCommand(nlohmann::json input, std::ostream& diag, const std::optional<std::string>& svgPath,
                            DivisionProgress* progress);

/**
 * DivideCommand that, with `samplesOut`, writes the estimate's samples there as a .npy file, and
 * leaves "samples" out of the document.
 */
CommandOutput DivideCommand(nlohmann::json input, std::ostream& diag, const std::optional<std::string>& svgPath,
                            DivisionProgress* progress, const std::optional<std::string>& samplesOut);

/**
 * The "Create" button on a fresh program whose Dictionary holds exactly the given pattern; with
 * `svgPath`, also saves the results picture there.
 */
CommandOutput RunCommand(nlohmann::json input, std::ostream& diag, const std::optional<std::string>& svgPath,
                         DivisionProgress* progress);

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

/**
 * The summary of a study from the CSV files of all its shards (each with its .study.json), as the
 * study run whole gives it; with `csvPath` also the rows in trial order, and with `svgPath` the
 * curves. Files of different studies, a missing or repeated shard, or one unfinished are refused.
 */
OutJson MergeCommand(const std::vector<std::string>& files, const std::optional<std::string>& csvPath,
                     const std::optional<std::string>& svgPath);

}  // namespace quorvane::cli
