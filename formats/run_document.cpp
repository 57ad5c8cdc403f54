/*
 * Turns a run's input document into a checked RunRequest, and requests and results back into JSON.
 * The field readers share one ObjectReader and report the first problem through FieldError, which
 * throws, so the code after a check relies on it having passed. ReadRunRequest calls them in an
 * order that matters: params decides whether a geometry is allowed and which letter lengths fit,
 * and the letters settle the alphabet size and fragment length that later fields are checked
 * against. On the way out, a request is written under the field names its readers take, while a
 * result becomes an OutDocument whose arrays stay views of the task.
 */
#include "formats/run_document.h"

#include <algorithm>
#include <cmath>

#include "algorithms/likelihood.h"
#include "algorithms/tables.h"
#include "core/dictionary.h"
#include "core/input_error.h"
#include "core/ratios.h"
#include "formats/signal_model_json.h"
#include "formats/task_json.h"
#include "run/presets.h"

namespace quorvane {
namespace {

// The choice is kept as its text, not turned into a number: ReadGeometryField compares it with
// kParamsAnother and ReadLettersField passes it to PresetLength, so both need one of the exact
// spellings.
std::string ReadParams(ObjectReader& doc) {
    std::string params = doc.String("params");
    if (!IsParamsChoice(params)) {
        FieldError("params", "must be one of \"200 (Standard)\", \"600 (Standard)\", \"1200 (Standard)\", \"Another\"");
    }
    return params;
}

const char* StatusName(RunStatus status) {
    switch (status) {
        case RunStatus::Completed:
            return "Completed";
        case RunStatus::Stopped:
            return "Stopped";
        case RunStatus::Cancelled:
            return "Cancelled";
    }
    // Reached only by a value that is none of the enumerators; without it the function would end
    // with no return value.
    return "Stopped";
}

}  // namespace

std::string ReadParamsField(ObjectReader& doc) {
    return ReadParams(doc);
}

// Works in three steps: checks the rate, copies the samples geometry if there is one, then writes
// each bound given in seconds into that copy. The caller's document is left as it was, and the
// five dialog values are not required here, since ReadDialogGeometry does that on the merged
// object.
std::optional<nlohmann::json> GeometryInSamples(ObjectReader& doc, std::initializer_list<const char*> bounds) {
    std::optional<double> rate;
    // The rate is checked before asking for geometry_seconds, so a bad rate is refused even in a
    // document that gives no bound in seconds.
    if (doc.Has("rate")) {
        const nlohmann::json& r = doc.Value("rate");
        if (!r.is_number() || !std::isfinite(r.get<double>()) || r.get<double>() <= 0) {
            FieldError("rate", "must be a positive number of samples per second");
        }
        rate = r.get<double>();
    }
    if (!doc.Has("geometry_seconds")) {
        return std::nullopt;
    }
    ObjectReader seconds = doc.Object("geometry_seconds");
    if (!rate) {
        FieldError("geometry_seconds", "needs \"rate\", the samples per second");
    }
    nlohmann::json geometry = nlohmann::json::object();
    if (doc.Has("geometry")) {
        geometry = doc.Value("geometry");
        if (!geometry.is_object()) FieldError("geometry", "must be an object");
    }
    for (const char* bound : bounds) {
        if (!seconds.Has(bound)) continue;
        const nlohmann::json& value = seconds.Value(bound);
        const std::string path = seconds.PathOf(bound);
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0) {
            FieldError(path, "must be a non-negative number of seconds");
        }
        // Tested against the merged object before this bound is written, so a bound given in both
        // units is refused instead of the seconds silently replacing the samples.
        if (geometry.contains(bound)) {
            FieldError(path, "is given in samples too, in \"geometry\"");
        }
        // Adding a half and taking the floor rounds halves up: 0.5 s at a rate of 5 is 2.5
        // samples, and floor(3.0) gives 3; 0.25 s gives 1.25, and floor(1.75) gives 1.
        const double samples = std::floor(value.get<double>() * *rate + 0.5);
        // Must come before the cast, because converting a double too large for the integer type is
        // undefined. A product that overflowed to infinity is caught here too.
        if (samples > static_cast<double>(kInt32Max)) {
            FieldError(path, "is beyond 2147483647 samples at this rate");
        }
        geometry[bound] = static_cast<int64_t>(samples);
    }
    // Comes after the loop has looked at every name in bounds, so what is still unread is a name
    // the caller does not know, and is refused.
    seconds.Finish();
    return geometry;
}

std::optional<SeriesParams> ReadGeometryField(ObjectReader& doc, const std::string& params) {
    // Runs before the test of params, so a malformed rate or bound is reported ahead of the
    // complaint that a preset takes no geometry.
    const std::optional<nlohmann::json> inSamples = GeometryInSamples(doc, {"AMid", "BMid", "BMax", "TMin", "TMax"});
    if (!inSamples && !doc.Has("geometry")) {
        return std::nullopt;
    }
    // A preset replaces any geometry, so one given with it would be silently lost.
    if (params != kParamsAnother) {
        FieldError(doc.Has("geometry") ? "geometry" : "geometry_seconds", "only allowed with \"params\": \"Another\"");
    }
    // The merged object is read under the path "geometry", so a missing or wrong value is named
    // the same way whether the bounds came in seconds or in samples.
    return ReadDialogGeometry(inSamples ? ObjectReader(*inSamples, "geometry") : doc.Object("geometry"));
}

// Entries are letter numbers counted from 1, so with three own letters only 1, 2 and 3 are
// accepted. An empty pattern passes.
std::vector<int32_t> ReadPatternField(ObjectReader& doc, int32_t letterCount) {
    // The Dictionary keeps at most 99 letters of a word and would drop the rest unseen.
    std::vector<int32_t> pattern = doc.IntArray("pattern", 1, letterCount);
    if (pattern.size() > static_cast<std::size_t>(Dictionary::kMaxLetters)) {
        FieldError("pattern", "must hold at most " + std::to_string(Dictionary::kMaxLetters) + " letters");
    }
    return pattern;
}

std::optional<int32_t> ReadToleranceField(ObjectReader& doc, int32_t fragLen) {
    // Read over the whole 32-bit range so that a negative or too large value reaches
    // CheckTolerance and gets its message; the same range keeps the cast at the end from losing
    // anything.
    const std::optional<int64_t> tolerance = doc.OptionalInt("tolerance", kInt32Min, kInt32Max);
    if (!tolerance) {
        return std::nullopt;
    }
    // A run's fragments are as long as its letters.
    if (const std::string problem = CheckTolerance(*tolerance, fragLen); !problem.empty()) {
        FieldError("tolerance", problem);
    }
    return static_cast<int32_t>(*tolerance);
}

// The order of the checks matters. The count comes first, so that front() has a letter to return;
// then letter 1 is held to the allowed length and the others to letter 1. Only then is the total
// taken as length times count, which is right because the lengths are equal, and both factors are
// already bounded.
std::string CheckOwnLetters(const std::vector<std::vector<int32_t>>& letters) {
    if (letters.empty() || letters.size() > static_cast<std::size_t>(kMostOwnLetters)) {
        return "must hold 1 to " + std::to_string(kMostOwnLetters) + " letters";
    }
    const std::size_t length = letters.front().size();
    if (length < static_cast<std::size_t>(kFewestLetterSamples) ||
        length > static_cast<std::size_t>(kMostLetterSamples)) {
        return "letters must hold " + std::to_string(kFewestLetterSamples) + " to " +
               std::to_string(kMostLetterSamples) + " samples each";
    }
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (letters[i].size() != length) {
            // Messages number letters from 1 as the pattern does, so a mismatch at index 2 is
            // reported as letter 3.
            return "letter " + std::to_string(i + 1) + " has " + std::to_string(letters[i].size()) +
                   " samples, but letter 1 has " + std::to_string(length) + "; all must be of one length";
        }
    }
    if (length * letters.size() > static_cast<std::size_t>(kMostLetterSamplesInAll)) {
        return "must hold at most " + std::to_string(kMostLetterSamplesInAll) + " samples in all";
    }
    return {};
}

// An empty result means the field was absent, and callers take it as the standard alphabet. A
// given but empty array cannot be mistaken for that: CheckOwnLetters refuses it.
std::vector<std::vector<int32_t>> ReadLettersField(ObjectReader& doc, const std::string& params) {
    std::vector<std::vector<int32_t>> letters;
    if (!doc.Has("letters")) {
        return letters;
    }
    const nlohmann::json& value = doc.Value("letters");
    if (IsArray(value) && !value.is_array()) {
        // Packed: an array of numbers, whose first entry is not the array a letter is.
        ReadIntArray(0, "letters[0]", kInt32Min, kInt32Max);
    }
    // The count is checked before any letter is converted, so an oversized array is refused
    // without the work and memory of reading it.
    if (!value.is_array() || value.size() > static_cast<std::size_t>(kMostOwnLetters)) {
        FieldError("letters", "must be an array of 1 to " + std::to_string(kMostOwnLetters) + " letters");
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        letters.push_back(ReadIntArray(value[i], "letters[" + std::to_string(i) + "]", kInt32Min, kInt32Max));
    }
    if (const std::string problem = CheckOwnLetters(letters); !problem.empty()) {
        FieldError("letters", problem);
    }
    // PresetLength is not 0 for the presets, whose geometry fits one fragment length only. front()
    // is valid here because CheckOwnLetters has refused an empty set.
    if (PresetLength(params) != 0 && letters.front().size() != static_cast<std::size_t>(kPresetFragLen)) {
        FieldError("params", "the presets are for letters of " + std::to_string(kPresetFragLen) +
                                 " samples; give \"Another\" for letters of " + std::to_string(letters.front().size()));
    }
    return letters;
}

// Fields are read in dependency order, not in the order they stand in the document. Moving
// pattern, tolerance or recognize above letters would check them against the wrong alphabet or
// fragment length, and the order also decides which of several bad fields is reported.
RunRequest ReadRunRequest(const nlohmann::json& document) {
    ObjectReader doc(document, "");
    RunRequest request;
    request.Params = ReadParamsField(doc);
    request.Geometry = ReadGeometryField(doc, request.Params);
    request.Letters = ReadLettersField(doc, request.Params);
    // Own letters replace the standard alphabet and do not extend it, so the count is one or the
    // other. The cast is lossless since ReadLettersField bounds the number of letters.
    const int32_t letterCount =
        request.Letters.empty() ? kStandardLetterCount : static_cast<int32_t>(request.Letters.size());
    request.Pattern = ReadPatternField(doc, letterCount);
    request.Noise = static_cast<int32_t>(doc.Int("noise", 0, kInt32Max));
    request.Known = doc.Bool("known");
    request.Seed = static_cast<uint32_t>(doc.Int("seed", 0, kUint32Max));
    request.Model = ReadSignalModel(doc);
    // The signal model reader accepts a background, so it is refused here, after reading, under
    // whichever of the two names was used.
    if (request.Model.Background || request.Model.BackgroundSamples) {
        FieldError(request.Model.Background ? "background" : "background_samples",
                   "is for divide: a generated sequence has no background");
    }
    request.Tolerance = ReadToleranceField(doc, request.LetterLength());
    request.CertaintyCounts = ReadCertaintyField(doc);
    request.Recognize = ReadRecognizeField(doc);
    if (request.Recognize) {
        CheckRecognizeField(*request.Recognize, letterCount);
    }
    // Stays last: a field read after this call would already have been refused as unknown.
    doc.Finish();
    return request;
}

// Absent and empty differ: no field gives nothing, and no certainty is asked for; {} gives
// kDefaultCertaintyCounts; {"counts": 0} gives 0, which is a value and not an absence.
std::optional<int32_t> ReadCertaintyField(ObjectReader& doc) {
    if (!doc.Has("certainty")) {
        return std::nullopt;
    }
    ObjectReader certainty = doc.Object("certainty");
    const std::optional<int64_t> counts = certainty.OptionalInt("counts", 0, kInt32Max);
    certainty.Finish();
    return static_cast<int32_t>(counts.value_or(kDefaultCertaintyCounts));
}

void CheckRecognizeField(const OpenWord& open, int32_t letterCount) {
    std::vector<int32_t> letters;
    if (const std::string problem = CheckOpenWord(open, letterCount, letters); !problem.empty()) {
        // CheckOpenWord gives only a text, so the field to blame is told from its wording: a
        // message starting with "letter " or containing "letters" is about the letters. Rewording
        // those messages changes the path reported. Without a letters field in the document, the
        // blame falls on recognize itself.
        const bool ofLetters = problem.rfind("letter ", 0) == 0 || problem.find("letters") != std::string::npos;
        FieldError(ofLetters && !open.Letters.empty() ? "recognize.letters" : "recognize", problem);
    }
}

OutJson RecognizeJson(const OpenWord& open) {
    OutJson out = OutJson::object();
    if (open.Kind == OpenWord::Form::Length) {
        out["length"] = open.Length;
    } else {
        out["free"] = true;
        out["switch_cost"] = open.SwitchCost;
    }
    // Left out when empty, which stands for every letter in use; ReadRecognizeField refuses an
    // empty array, so writing one would make a document that cannot be read back.
    if (!open.Letters.empty()) {
        out["letters"] = open.Letters;
    }
    return out;
}

std::optional<OpenWord> ReadRecognizeField(ObjectReader& doc) {
    if (!doc.Has("recognize")) {
        return std::nullopt;
    }
    ObjectReader r = doc.Object("recognize");
    OpenWord open;
    // Equal answers mean both fields or neither were given, and either case is refused. Past this
    // point exactly one is present, so the else branch below may read "free" without asking for
    // it.
    if (r.Has("length") == r.Has("free")) {
        FieldError(doc.PathOf("recognize"), "must give either \"length\" or \"free\": true");
    }
    if (r.Has("length")) {
        open.Kind = OpenWord::Form::Length;
        open.Length = static_cast<int32_t>(r.Int("length", 1, kInt32Max));
        if (r.Has("switch_cost")) {
            FieldError(r.PathOf("switch_cost"), "only with \"free\": true");
        }
    } else {
        if (!r.Bool("free")) {
            FieldError(r.PathOf("free"), "must be true; give \"length\" for a word of L letters");
        }
        open.Kind = OpenWord::Form::Free;
        open.SwitchCost = r.OptionalInt("switch_cost", 0, kInt32Max).value_or(0);
    }
    if (r.Has("letters")) {
        // Only the lower bound is enforced here, as the alphabet's size is not known to this
        // reader; CheckRecognizeField applies the upper one.
        open.Letters = r.IntArray("letters", 1, kInt32Max);
        if (open.Letters.empty()) {
            FieldError(r.PathOf("letters"), "must hold at least one letter");
        }
    }
    r.Finish();
    return open;
}

OutJson CertaintyJson(const Certainty& certainty) {
    // kNoValue is a marker inside the integer range, so it must become null before printing. The
    // null keeps its place in the array, so later entries keep their index.
    const auto valueOrNull = [](int64_t v) { return v == kNoValue ? OutJson(nullptr) : OutJson(v); };
    OutJson byCount = OutJson::array();
    for (const CountCost& count : certainty.CostByCount) {
        OutJson entry = OutJson::object();
        entry["fragments"] = count.Fragments;
        entry["cost"] = count.Cost;
        byCount.push_back(std::move(entry));
    }
    OutJson profile = OutJson::array();
    for (const int64_t v : certainty.Profile) {
        profile.push_back(valueOrNull(v));
    }
    OutJson margins = OutJson::array();
    for (const int64_t v : certainty.Margins) {
        margins.push_back(valueOrNull(v));
    }
    OutJson out = OutJson::object();
    out["cost_by_count"] = std::move(byCount);
    out["profile"] = std::move(profile);
    out["margins"] = std::move(margins);
    if (certainty.LetterMargins) {
        OutJson letters = OutJson::array();
        for (const int64_t v : *certainty.LetterMargins) {
            letters.push_back(valueOrNull(v));
        }
        out["letter_margins"] = std::move(letters);
    }
    return out;
}

// Starts from the plain form and adds to it, so the raw costs stay beside the likelihoods.
OutJson CertaintyJson(const Certainty& certainty, int64_t cost, double sigma) {
    OutJson out = CertaintyJson(certainty);
    OutJson byCount = OutJson::array();
    for (const CountCost& count : certainty.CostByCount) {
        // A count's cost is absolute, so the estimate's cost is subtracted first. With costs 108
        // and 100 and sigma 2, the difference is 8 and the likelihood exp(-8 / 8), about 0.37.
        byCount.push_back(RelativeLikelihood(count.Cost - cost, sigma));
    }
    OutJson margins = OutJson::array();
    for (const int64_t v : certainty.Margins) {
        // A margin is already a difference of costs and goes in as it is. The marker is tested
        // first, or it would be taken for a real margin.
        margins.push_back(v == kNoValue ? OutJson(nullptr) : OutJson(RelativeLikelihood(v, sigma)));
    }
    out["sigma"] = sigma;
    out["count_likelihoods"] = std::move(byCount);
    out["margin_likelihoods"] = std::move(margins);
    return out;
}

OutJson DialogGeometryJson(const SeriesParams& p) {
    return {{"AMid", p.AMid}, {"BMid", p.BMid}, {"BMax", p.BMax}, {"TMin", p.TMin}, {"TMax", p.TMax}};
}

// Optional fields are left out, not written as null, so that reading the document gives the same
// absences. Bounds once given in seconds come out as samples, because the request keeps only the
// converted geometry.
OutJson RunRequestJson(const RunRequest& request) {
    OutJson doc = OutJson::object();
    doc["params"] = request.Params;
    if (request.Geometry) {
        doc["geometry"] = DialogGeometryJson(*request.Geometry);
    }
    doc["pattern"] = request.Pattern;
    doc["noise"] = request.Noise;
    doc["known"] = request.Known;
    doc["seed"] = request.Seed;
    if (request.Tolerance) {
        doc["tolerance"] = *request.Tolerance;
    }
    if (request.CertaintyCounts) {
        doc["certainty"] = {{"counts", *request.CertaintyCounts}};
    }
    if (request.Recognize) {
        doc["recognize"] = RecognizeJson(*request.Recognize);
    }
    if (!request.Letters.empty()) {
        doc["letters"] = request.Letters;
    }
    AddSignalModel(doc, request.Model);
    return doc;
}

OutDocument RunResultDocument(const RunResult& result) {
    const SeriesTask& task = result.Task;
    const RunOutcome& outcome = result.Outcome;
    OutDocument doc;
    doc.Add("status", StatusName(outcome.Status));
    doc.Add("message", outcome.Status == RunStatus::Completed ? OutJson(nullptr) : OutJson(outcome.Message));
    doc.Add("preset_applied", outcome.PresetApplied);
    AddGeneratedFields(doc, task);
    OutDocument estimation;
    estimation.Add("cost", OptionalJson(outcome.Cost));
    estimation.Add("positions", PositionsSlice(task.Estimation));
    estimation.Add("series_ends", SeriesEndsSlice(task.Estimation));
    estimation.Add("samples", SamplesSlice(task.Estimation));
    const bool variants = task.Alphabet && !task.Alphabet->Variants.empty() && task.Pattern;
    if (outcome.Recognized) {
        estimation.Add("word", OutJson(outcome.Recognized->Word));
        estimation.Add("fragment_letters", OutJson(outcome.Recognized->FragmentLetters));
    }
    if (variants && outcome.Status == RunStatus::Completed) {
        // The estimate's fragments are set against the recognized word when there is one, else
        // against the run's own pattern. The pattern is copied so that both branches give an
        // owning pointer, which lives to the end of this block.
        const std::unique_ptr<Word> shown =
            outcome.Recognized ? MakeWord(outcome.Recognized->Word) : std::make_unique<Word>(*task.Pattern);
        estimation.Add("fragment_variants", FragmentVariantsJson(*task.Alphabet, *shown, task.Estimation));
    }
    doc.Add("estimation", std::move(estimation));
    // The true fragments always go with the pattern, whatever was recognized, and are written
    // whatever the status, unlike the estimate's.
    if (variants) {
        doc.Add("fragment_variants", FragmentVariantsJson(*task.Alphabet, *task.Pattern, task.Unobservable));
    }
    const NoiseRatios ratios = ComputeNoiseRatios(task);
    doc.Add("nsr", OptionalJson(ratios.InsideFragments.Value()));
    doc.Add("all_nsr", OptionalJson(ratios.All.Value()));
    doc.Add("seed", outcome.Seed);
    doc.Add("metrics", result.Metrics ? MetricsJson(*result.Metrics) : OutJson(nullptr));
    if (result.Certainty) {
        // Likelihoods are relative to the estimate's cost, so without one only the raw certainty
        // is printed. A negative noise level counts as 0.
        doc.Add("certainty", outcome.Cost
                                 ? CertaintyJson(*result.Certainty, *outcome.Cost, std::max(task.NoiseLevel, 0))
                                 : CertaintyJson(*result.Certainty));
    }
    return doc;
}

OutJson RunResultJson(const RunResult& result) {
    return RunResultDocument(result).ToJson();
}

// Takes each value over the whole 32-bit range, negative ones included; how the five relate to one
// another is not checked here. All five are required, and the derived fields must be marked as
// ignored before Finish, which would otherwise refuse a printed geometry.
SeriesParams ReadDialogGeometry(ObjectReader geometry) {
    SeriesParams p;
    p.AMid = static_cast<int32_t>(geometry.Int("AMid", kInt32Min, kInt32Max));
    p.BMid = static_cast<int32_t>(geometry.Int("BMid", kInt32Min, kInt32Max));
    p.BMax = static_cast<int32_t>(geometry.Int("BMax", kInt32Min, kInt32Max));
    p.TMin = static_cast<int32_t>(geometry.Int("TMin", kInt32Min, kInt32Max));
    p.TMax = static_cast<int32_t>(geometry.Int("TMax", kInt32Min, kInt32Max));
    geometry.Ignore({"N", "FragLen", "AMin", "KMin", "KMax", "FragNum"});
    geometry.Finish();
    return p;
}

nlohmann::ordered_json MetricsJson(const RunMetrics& m) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["true_fragments"] = m.TrueFragments;
    j["estimated_fragments"] = m.EstimatedFragments;
    j["exact"] = m.Exact;
    j["found"] = m.Found;
    j["precision"] = OptionalJson(m.Precision);
    j["recall"] = OptionalJson(m.Recall);
    j["position_error_max"] = OptionalJson(m.PositionErrorMax);
    j["position_error_mean"] = OptionalJson(m.PositionErrorMean);
    j["hausdorff"] = OptionalJson(m.Hausdorff);
    j["count_error"] = m.CountError;
    j["series_boundaries_exact"] = m.SeriesBoundariesExact;
    j["series_boundary_error_max"] = m.SeriesBoundaryErrorMax;
    j["recovered"] = m.Recovered;
    j["cost_estimate"] = OptionalJson(m.CostEstimate);
    j["cost_truth"] = OptionalJson(m.CostTruth);
    j["cost_gap"] = OptionalJson(m.CostGap);
    // The word fields appear together or not at all, with WordErrors deciding for the three. Here
    // the keys are missing when there is no value, while the optional metrics above are written as
    // null.
    if (m.WordErrors) {
        j["word_errors"] = *m.WordErrors;
        j["word_right"] = m.WordRight.value_or(false);
        j["letters_right"] = m.LettersRight.value_or(0);
    }
    return j;
}

}  // namespace quorvane
