#pragma once

#include <nlohmann/json.hpp>

#include "core/input_error.h"
#include "io/json/json_output.h"
#include "study/study_request.h"
#include "study/study_summary.h"

namespace quorvane {

/**
 * The request of a `study` input document; throws InputError naming the first bad field. "noise"
 * is a list of levels or {"from", "to", "step"}, expanded here into the list.
 */
StudyRequest ReadStudyRequest(const nlohmann::json& document);

/**
 * The canonical input document of `request` (noise as the expanded list): reading it back gives
 * the same request, and two requests are the same study exactly when these documents are equal.
 */
OutJson StudyRequestJson(const StudyRequest& request);

/** The summary as `study` and `merge` print it. */
OutJson StudySummaryJson(const StudySummary& summary);

}  // namespace quorvane
