#pragma once

#include <string>
#include <string_view>

namespace quorvane {

/**
 * A field of a user's file as a message shows it: in double quotes, cut after 24 bytes ("..."),
 * its control characters escaped as OneLine does, so a refusal stays one short line.
 */
std::string QuotedField(std::string_view field);

}  // namespace quorvane
