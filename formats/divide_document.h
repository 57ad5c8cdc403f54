#pragma once

#include <nlohmann/json.hpp>

#include "run/divide_request.h"

namespace quorvane {

/**
 * The request of a `divide` document: the geometry as given, the letters (or the standard
 * alphabet), the pattern, the observable samples, the count, an optional truth and the certainty's
 * counts. Types and ranges are checked here, each refusal naming its field; the relations between
 * the fields are CheckDivideRequest's.
 */
DivideRequest ReadDivideRequest(const nlohmann::json& document);

}  // namespace quorvane
