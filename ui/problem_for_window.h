#pragma once

#include <QString>
#include <exception>

namespace quorvane {

/**
 * A refusal as the window shows it. The checks the window shares with the command-line tool name
 * the tool's fields ("geometry.TMin", "pattern[2]"); here the field becomes what the window calls
 * it ("T_min", "The pattern"), and a refusal of the series parameters dialog's own checks is shown
 * as the dialog shows it, alone. Any other exception is shown as its what().
 */
QString ProblemForWindow(const std::exception& e);

/** What the window calls the tool's field `field`; a plain phrase for a field it does not know. */
QString FieldForWindow(const std::string& field);

}  // namespace quorvane
