#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/json/json_output.h"
#include "study/study_summary.h"

namespace quorvane {

/** A study's summary drawn as a picture file's whole text (an SVG document). */
using StudyPictureText = std::function<std::string(const StudySummary&)>;

/**
 * The summary of a study from the CSV files of all its shards (each with its .study.json), as the
 * study run whole gives it; with `csvPath` also the rows in trial order, and with `svgPath` the
 * curves `picture` draws. Files of different studies, a missing or repeated shard, or one
 * unfinished are refused; the files written change together or not at all.
 */
OutJson MergeStudyShards(const std::vector<std::string>& files, const std::optional<std::string>& csvPath,
                         const std::optional<std::string>& svgPath, const StudyPictureText& picture);

}  // namespace quorvane
