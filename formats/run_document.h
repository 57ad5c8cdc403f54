#pragma once

#include <optional>
#include <string>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/params_check.h"
#include "algorithms/recognize.h"
#include "io/json/json_input.h"
#include "io/json/json_output.h"
#include "run/metrics.h"
#include "run/run_request.h"

namespace quorvane {

/** The request of a `run` input document; throws InputError naming the first bad field. */
RunRequest ReadRunRequest(const nlohmann::json& document);

/** The `params` field, one of the four choices; throws InputError naming it. */
std::string ReadParamsField(ObjectReader& doc);

/** The optional `geometry` field, allowed only with "Another" (`params`). */
std::optional<SeriesParams> ReadGeometryField(ObjectReader& doc, const std::string& params);

/**
 * Bounds given in seconds: with "rate" (samples per second, a positive number), "geometry_seconds"
 * may give any of `bounds` in seconds (non-negative numbers), each rounded to the nearest sample
 * (halves up). Returns the document's "geometry" (an empty one when it has none) with those filled
 * in, or nothing without "geometry_seconds", the geometry then read as it always was. A bound in
 * both, one not in `bounds`, or "geometry_seconds" without "rate" is refused naming it. Reads "rate".
 */
std::optional<nlohmann::json> GeometryInSamples(ObjectReader& doc, std::initializer_list<const char*> bounds);

/** The `pattern` field: 0..99 letters of an alphabet of `letterCount` letters (the standard one's 21). */
std::vector<int32_t> ReadPatternField(ObjectReader& doc, int32_t letterCount = kStandardLetterCount);

/** The optional `tolerance` field, as the metrics take it for fragments of `fragLen` samples. */
std::optional<int32_t> ReadToleranceField(ObjectReader& doc, int32_t fragLen = kPresetFragLen);

/**
 * The optional `letters` field of a run or a study: the user's own letters, letter 1 first, 1 to
 * kMostOwnLetters of them, all of one length from kFewestLetterSamples to kMostLetterSamples
 * (kMostLetterSamplesInAll samples in all); empty when absent. A preset in `params` is refused
 * with letters of another length than the presets'.
 */
std::vector<std::vector<int32_t>> ReadLettersField(ObjectReader& doc, const std::string& params);

/** The problem with a set of own letters (count, lengths, total), or empty when they are usable. */
std::string CheckOwnLetters(const std::vector<std::vector<int32_t>>& letters);

/**
 * The optional `certainty` field: {"counts": W} with W from 0, {} meaning
 * kDefaultCertaintyCounts; nothing when absent. Throws InputError naming it or its counts.
 */
std::optional<int32_t> ReadCertaintyField(ObjectReader& doc);

/**
 * The optional `recognize` field: {"length": L} or {"free": true, "switch_cost": c} (c from 0,
 * default 0), each with optional "letters" (letter numbers; default every letter in use). The
 * letters' range and the word's spelling are the request checks'. Nothing when absent.
 */
std::optional<OpenWord> ReadRecognizeField(ObjectReader& doc);

/**
 * Throws the InputError of an open word that cannot be read on `letterCount` letters (naming
 * "recognize" or "recognize.letters").
 */
void CheckRecognizeField(const OpenWord& open, int32_t letterCount);

/** The `recognize` field as ReadRecognizeField reads it. */
OutJson RecognizeJson(const OpenWord& open);

/**
 * The certainty as the tools print it: cost_by_count, profile and margins, and for a recognized word
 * letter_margins; null where no value.
 */
OutJson CertaintyJson(const Certainty& certainty);

/**
 * The same with the likelihoods at noise level `sigma` of the estimate's cost `cost`: "sigma",
 * "count_likelihoods", one per cost_by_count entry, exp(-(cost_K - cost) / 2 sigma^2), and
 * "margin_likelihoods", one per margin (null where the margin is).
 */
OutJson CertaintyJson(const Certainty& certainty, int64_t cost, double sigma);

/** The five values the series parameters dialog shows, as the input documents hold them; ReadDialogGeometry reads them
 * back. */
OutJson DialogGeometryJson(const SeriesParams& p);

/** The input document `run` takes for `request`; "geometry", "tolerance" and "certainty" only when set. */
OutJson RunRequestJson(const RunRequest& request);

/**
 * The document `run` prints: status, message, preset, the series, estimation, ratios, seed,
 * metrics. Its arrays are views of `result`'s task, which must outlive it.
 */
OutDocument RunResultDocument(const RunResult& result);

/** RunResultDocument(result) built whole. */
OutJson RunResultJson(const RunResult& result);

/**
 * The five values the series parameters dialog shows, read from a geometry object. The fields a
 * task derives from them (N, FragLen, AMin, KMin, KMax, FragNum) may be present and are ignored,
 * so a printed geometry can be given back; any other field is refused.
 */
SeriesParams ReadDialogGeometry(ObjectReader geometry);

/** The metrics with the field names the command-line tool prints; null where a value is absent. */
nlohmann::ordered_json MetricsJson(const RunMetrics& metrics);

}  // namespace quorvane
