#pragma once

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "algorithms/division_progress.h"
#include "run/json_output.h"

namespace quorvane::cli {

// Each subcommand turns its input document into its output document; any problem with the input
// is thrown as an InputError before anything is printed.

/** {"letters": [[20 samples] x 21]}, the alphabet a started program builds. */
OutJson AlphabetCommand();

/** Generates one series (no division) as a run would, from a preset or the dialog's five values. */
OutJson GenerateCommand(const nlohmann::json& input);

/**
 * Divides a given observable sequence with the known- or unknown-count division; with `svgPath`,
 * also saves the results picture there.
 */
OutJson DivideCommand(const nlohmann::json& input, std::ostream& diag, const std::optional<std::string>& svgPath,
                      DivisionProgress* progress);

/**
 * The "Create" button on a fresh program whose Dictionary holds exactly the given pattern; with
 * `svgPath`, also saves the results picture there.
 */
OutJson RunCommand(const nlohmann::json& input, std::ostream& diag, const std::optional<std::string>& svgPath,
                   DivisionProgress* progress);

}  // namespace quorvane::cli
