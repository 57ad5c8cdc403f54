#include "study/study_request.h"

#include <string>

#include "core/dictionary.h"
#include "core/lcg.h"
#include "io/json_input.h"
#include "run/presets.h"
#include "run/random_pattern.h"

namespace quorvane {
namespace {

constexpr const char* kKnown = "known";
constexpr const char* kUnknown = "unknown";

std::vector<int32_t> ReadNoiseRange(ObjectReader range) {
    const int64_t from = range.Int("from", 0, kInt32Max);
    const int64_t to = range.Int("to", 0, kInt32Max);
    const int64_t step = range.Int("step", 1, kInt32Max);
    range.Finish();
    if (to < from) {
        FieldError(range.PathOf("to"), "must not be below \"from\"");
    }
    if ((to - from) / step + 1 > kMaxStudyLevels) {
        FieldError("noise", "must give at most " + std::to_string(kMaxStudyLevels) + " levels");
    }
    std::vector<int32_t> levels;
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
    if (levels.empty() || static_cast<int64_t>(levels.size()) > kMaxStudyLevels) {
        FieldError("noise", "must hold 1 to " + std::to_string(kMaxStudyLevels) + " levels");
    }
    return levels;
}

std::vector<bool> ReadCounts(ObjectReader& doc) {
    const nlohmann::json& value = doc.Value("counts");
    const std::string problem = "must be [\"known\"], [\"unknown\"] or [\"known\", \"unknown\"]";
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
    if (request.Geometry) {
        const SeriesParams& p = *request.Geometry;
        task.SetBounds(p.BMax + kPresetFragLen, p.AMid, p.BMid, p.TMin, p.TMax, kPresetFragLen);
    }
    return RandomPatternMaxLength(1, request.Params, task);
}

void ReadPatternChoice(ObjectReader& doc, StudyRequest& request) {
    const bool fixed = doc.Has("pattern");
    const bool random = doc.Has("random_pattern_length");
    if (fixed == random) {
        FieldError("pattern", "give either \"pattern\" or \"random_pattern_length\", not both or neither");
    }
    if (fixed) {
        request.Pattern = ReadPatternField(doc);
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
    ReadPatternChoice(doc, request);
    request.Noise = ReadNoise(doc);
    request.Counts = ReadCounts(doc);
    request.Trials = doc.Int("trials", 1, kMaxStudyTrials);
    if (request.TotalTrials() > kMaxStudyTrials) {
        FieldError("trials", "noise levels times trials must be at most " + std::to_string(kMaxStudyTrials));
    }
    request.Tolerance = ReadToleranceField(doc);
    request.Seed = static_cast<uint32_t>(doc.Int("seed", 0, kUint32Max));
    doc.Finish();
    return request;
}

OutJson StudyRequestJson(const StudyRequest& request) {
    OutJson doc = OutJson::object();
    doc["params"] = request.Params;
    if (request.Geometry) {
        const SeriesParams& p = *request.Geometry;
        doc["geometry"] = {{"AMid", p.AMid}, {"BMid", p.BMid}, {"BMax", p.BMax}, {"TMin", p.TMin}, {"TMax", p.TMax}};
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
    doc["seed"] = request.Seed;
    return doc;
}

void AdmitStudy(const StudyRequest& request, uint64_t budgetBytes) {
    for (const bool known : request.Counts) {
        RunRequest run = TrialRunRequest(request, 0, known);
        // The price depends on the number of letters only, so any letters stand for a random pattern.
        if (request.RandomPattern()) {
            run.Pattern.assign(static_cast<std::size_t>(request.RandomPatternLength), 1);
        }
        AdmitRun(run, budgetBytes);
    }
}

uint32_t TrialSeed(uint32_t base, uint32_t j) {
    uint64_t z = (uint64_t{base} << 32 | j) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z = z ^ (z >> 31);
    return static_cast<uint32_t>(z);
}

std::vector<int32_t> TrialPattern(const StudyRequest& request, uint32_t seed) {
    if (!request.RandomPattern()) {
        return request.Pattern;
    }
    Lcg rng;
    rng.Seed(seed);
    Dictionary dictionary;
    dictionary.SetRandomFirstWord(request.RandomPatternLength, rng);
    const Dictionary::WordSlot& word = dictionary.WordAt(1);
    return std::vector<int32_t>(word.Letters.begin() + 1, word.Letters.begin() + 1 + word.Length);
}

RunRequest TrialRunRequest(const StudyRequest& request, int64_t j, bool known) {
    RunRequest run;
    run.Params = request.Params;
    run.Geometry = request.Geometry;
    run.Noise = request.Noise[static_cast<std::size_t>(j / request.Trials)];
    run.Known = known;
    run.Seed = TrialSeed(request.Seed, static_cast<uint32_t>(j));
    run.Pattern = TrialPattern(request, run.Seed);
    run.Tolerance = request.Tolerance;
    return run;
}

}  // namespace quorvane
