#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "algorithms/division_progress.h"

namespace quorvane::cli {

/** The status of a command stopped through its progress hook (as a shell reports Ctrl-C). */
inline constexpr int kExitInterrupted = 130;

/**
 * quorvane-cli with the arguments after the program name. On success writes one JSON document
 * (one line) to `out` and returns 0; on any problem writes nothing to `out`, one line
 * "quorvane-cli: ..." to `err` and returns 2. "-" as the input path reads `in`. Diagnostics of a
 * division that succeeded go to `err`, each on a line of its own. `study` writes its progress line
 * to `err` when `errIsTerminal` (or with --progress); a study stopped by a signal exits with
 * 128 + the signal's number after one line on `err`.
 * With `progress`, a division reports there, and once its Cancel is set (a signal handler sets it on
 * Ctrl-C) the command prints no document, writes "quorvane-cli: interrupted" to `err` and returns
 * kExitInterrupted, wherever the command was when the cancel came.
 */
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           bool errIsTerminal = false, DivisionProgress* progress = nullptr);

}  // namespace quorvane::cli
