/*
 * Turns a study's JSON input document into a StudyRequest, turns a request back into JSON, and
 * writes a study's summary as JSON. Reading runs in a fixed order, because later fields are
 * checked against earlier ones: params come first, then geometry and letters, then the pattern
 * choice, whose limits depend on those, and the total number of trials is checked once the noise
 * levels are known. A bad value ends the reading through FieldError, so no half-filled request is
 * returned. The small JSON helpers serve the summary, where a missing figure is written as null.
 */
#include "formats/study_document.h"

#include <string>

#include "core/dictionary.h"
#include "formats/run_document.h"
#include "formats/signal_model_json.h"
#include "io/json/json_input.h"
#include "run/presets.h"
#include "run/random_pattern.h"

namespace quorvane {
namespace {

OutJson NumberOrNull(const std::optional<double>& value) {
    return value ? OutJson(*value) : OutJson(nullptr);
}

OutJson IntervalJson(const MeanInterval& m) {
    return {{"n", m.N}, {"mean", NumberOrNull(m.Mean)}, {"low", NumberOrNull(m.Low)}, {"high", NumberOrNull(m.High)}};
}

OutJson ProportionJson(const Proportion& p) {
    return {{"n", p.N},
            {"hits", p.Hits},
            {"fraction", NumberOrNull(p.Fraction)},
            {"low", NumberOrNull(p.Low)},
            {"high", NumberOrNull(p.High)}};
}

constexpr const char* kKnown = "known";
constexpr const char* kUnknown = "unknown";

// Both ends count, but "to" is a level only when whole steps reach it: from 10 to 35 by 10 gives
// 10, 20 and 30.
std::vector<int32_t> ReadNoiseRange(ObjectReader range) {
    const int64_t from = range.Int("from", 0, kInt32Max);
    const int64_t to = range.Int("to", 0, kInt32Max);
    const int64_t step = range.Int("step", 1, kInt32Max);
    range.Finish();
    if (to < from) {
        FieldError(range.PathOf("to"), "must not be below \"from\"");
    }
    // The count is worked out before a level is stored, so a huge range is refused without filling
    // memory. From 10 to 35 by 10 it is 25 / 10 + 1 = 3.
    if ((to - from) / step + 1 > kMaxStudyLevels) {
        FieldError("noise", "must give at most " + std::to_string(kMaxStudyLevels) + " levels");
    }
    std::vector<int32_t> levels;
    // The counter has 64 bits because the step past "to" may exceed 32 bits when "to" is near
    // kInt32Max; the levels stored never pass "to", so the cast loses nothing.
    for (int64_t level = from; level <= to; level += step) {
        levels.push_back(static_cast<int32_t>(level));
    }
    return levels;
}

std::vector<int32_t> ReadNoise(ObjectReader& doc) {
    const nlohmann::json& value = doc.Value("noise");
    if (value.is_object()) {
        return ReadNoiseRange(ObjectReader(value, "noise"));
    }
    if (!IsArray(value)) {
        FieldError("noise", "must be an array of levels or an object {\"from\", \"to\", \"step\"}");
    }
    std::vector<int32_t> levels = ReadIntArray(value, "noise", 0, kInt32Max);
    // An empty list is refused here; a range needs no such check, since a "to" not below "from"
    // gives at least one level.
    if (levels.empty() || static_cast<int64_t>(levels.size()) > kMaxStudyLevels) {
        FieldError("noise", "must hold 1 to " + std::to_string(kMaxStudyLevels) + " levels");
    }
    return levels;
}

std::vector<bool> ReadCounts(ObjectReader& doc) {
    const nlohmann::json& value = doc.Value("counts");
    const std::string problem = "must be [\"known\"], [\"unknown\"] or [\"known\", \"unknown\"]";
    // The whole array is compared, so the order matters: ["unknown", "known"] is refused, as is
    // the bare string "known". True in the result stands for a known count.
    if (value == nlohmann::json{kKnown}) {
        return {true};
    }
    if (value == nlohmann::json{kUnknown}) {
        return {false};
    }
    if (value == nlohmann::json{kKnown, kUnknown}) {
        return {true, false};
    }
    FieldError("counts", problem);
}

// Random Pattern offers at most this many letters for the parameter choice (a preset's own limit).
int32_t RandomLengthLimit(const StudyRequest& request) {
    // "Another" without bounds keeps a fresh program's, as a run does.
    SeriesTask task;
    task.SetGeometry(200, kPresetTMin, kPresetTMax, kPresetFragLen);
    const int32_t fragLen = request.LetterLength();
    if (request.Geometry) {
        const SeriesParams& p = *request.Geometry;
        // Bounds from the document replace the preset ones set above. The first argument is BMax
        // plus one letter length: a BMax of 180 with letters of 20 passes 200.
        task.SetBounds(p.BMax + fragLen, p.AMid, p.BMid, p.TMin, p.TMax, fragLen);
    }
    return RandomPatternMaxLength(1, request.Params, task);
}

void ReadPatternChoice(ObjectReader& doc, StudyRequest& request) {
    const bool fixed = doc.Has("pattern");
    const bool random = doc.Has("random_pattern_length");
    // Equal flags mean both fields or neither, so one test refuses both cases.
    if (fixed == random) {
        FieldError("pattern", "give either \"pattern\" or \"random_pattern_length\", not both or neither");
    }
    if (fixed) {
        request.Pattern = ReadPatternField(doc, request.LetterCount());
        return;
    }
    const int32_t limit = RandomLengthLimit(request);
    if (limit < 1) {
        FieldError("random_pattern_length", "the parameters leave no room for a random pattern");
    }
    request.RandomPatternLength = static_cast<int32_t>(doc.Int("random_pattern_length", 1, limit));
}

}  // namespace

StudyRequest ReadStudyRequest(const nlohmann::json& document) {
    ObjectReader doc(document, "");
    StudyRequest request;
    request.Params = ReadParamsField(doc);
    request.Geometry = ReadGeometryField(doc, request.Params);
    request.Letters = ReadLettersField(doc, request.Params);
    ReadPatternChoice(doc, request);
    request.Noise = ReadNoise(doc);
    request.Counts = ReadCounts(doc);
    request.Trials = doc.Int("trials", 1, kMaxStudyTrials);
    // The limit on "trials" alone does not bound the study, since each noise level runs that many:
    // with 3 levels, a third of kMaxStudyTrials is the most that passes.
    if (request.TotalTrials() > kMaxStudyTrials) {
        FieldError("trials", "noise levels times trials must be at most " + std::to_string(kMaxStudyTrials));
    }
    request.Model = ReadSignalModel(doc);
    // The signal model's reader takes these two fields, so they are refused here, after it; when
    // both are given the message names "background".
    if (request.Model.Background || request.Model.BackgroundSamples) {
        FieldError(request.Model.Background ? "background" : "background_samples",
                   "is for divide: a generated sequence has no background");
    }
    request.Tolerance = ReadToleranceField(doc, request.LetterLength());
    request.CertaintyCounts = ReadCertaintyField(doc);
    request.Seed = static_cast<uint32_t>(doc.Int("seed", 0, kUint32Max));
    request.Recognize = ReadRecognizeField(doc);
    if (request.Recognize) {
        CheckRecognizeField(*request.Recognize, request.LetterCount());
    }
    doc.Finish();
    return request;
}

// Optional fields are written only when set, so an absent one stays absent on reading back.
// Merging compares the dumped text of two such documents, so a field that changes a study's rows
// must be written here too, or shards of different studies would pass as one.
OutJson StudyRequestJson(const StudyRequest& request) {
    OutJson doc = OutJson::object();
    doc["params"] = request.Params;
    if (request.Geometry) {
        doc["geometry"] = DialogGeometryJson(*request.Geometry);
    }
    if (request.RandomPattern()) {
        doc["random_pattern_length"] = request.RandomPatternLength;
    } else {
        doc["pattern"] = request.Pattern;
    }
    doc["noise"] = request.Noise;
    OutJson counts = OutJson::array();
    for (const bool known : request.Counts) {
        counts.push_back(known ? kKnown : kUnknown);
    }
    doc["counts"] = std::move(counts);
    doc["trials"] = request.Trials;
    if (request.Tolerance) {
        doc["tolerance"] = *request.Tolerance;
    }
    if (request.CertaintyCounts) {
        doc["certainty"] = {{"counts", *request.CertaintyCounts}};
    }
    doc["seed"] = request.Seed;
    if (request.Recognize) {
        doc["recognize"] = RecognizeJson(*request.Recognize);
    }
    if (!request.Letters.empty()) {
        doc["letters"] = request.Letters;
    }
    AddSignalModel(doc, request.Model);
    return doc;
}

OutJson StudySummaryJson(const StudySummary& summary) {
    OutJson levels = OutJson::array();
    for (const LevelSummary& s : summary.Levels) {
        OutJson level = OutJson::object();
        level["noise"] = s.Noise;
        level["count"] = s.Known ? "known" : "unknown";
        level["trials"] = s.Trials;
        level["completed"] = s.Completed;
        level["nsr"] = NumberOrNull(s.Nsr);
        level["all_nsr"] = NumberOrNull(s.AllNsr);
        level["recall"] = IntervalJson(s.Recall);
        level["precision"] = IntervalJson(s.Precision);
        level["exact_ratio"] = IntervalJson(s.ExactRatio);
        level["position_error"] = IntervalJson(s.PositionError);
        level["abs_count_error"] = IntervalJson(s.AbsCountError);
        level["cost_gap"] = IntervalJson(s.CostGap);
        level["recovered"] = ProportionJson(s.Recovered);
        level["positive_cost_gap"] = ProportionJson(s.PositiveCostGap);
        // Without certainty the two margin keys are left out altogether, while a figure that is
        // merely absent is written as null.
        if (summary.WithCertainty) {
            level["margin_vs_miss"] = {{"n", s.MarginMiss.N}, {"correlation", NumberOrNull(s.MarginMiss.R)}};
            level["count_margin_vs_count_miss"] = {{"n", s.CountMarginMiss.N},
                                                   {"correlation", NumberOrNull(s.CountMarginMiss.R)}};
        }
        if (summary.WithWord) {
            level["letter_error_rate"] = IntervalJson(s.LetterErrorRate);
            level["word_right"] = ProportionJson(s.WordRight);
        }
        levels.push_back(std::move(level));
    }
    OutJson doc = OutJson::object();
    doc["trials_done"] = summary.TrialsDone;
    doc["levels"] = std::move(levels);
    return doc;
}

}  // namespace quorvane
