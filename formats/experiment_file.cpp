/*
 * Saves a completed run as a JSON document and rebuilds the run from one. Saving writes the
 * request that describes the run beside its result and its letters. Opening checks the format,
 * version and alphabet first, then reads the request and uses it to check the stored geometry,
 * sequences and fragments against each other before they enter the task. Metrics, noise ratios and
 * extremes are computed again from what was read, not taken from the file. Content that fails
 * these checks is reported as an ExperimentFileError.
 */
#include "formats/experiment_file.h"

#include <algorithm>

#include "core/numeric.h"
#include "formats/run_document.h"
#include "formats/task_json.h"
#include "io/json/json_input.h"
#include "run/presets.h"
#include "run/series_bounds.h"
#include "run/signal_model.h"

namespace quorvane {
namespace {

constexpr const char* kFormat = "quorvane experiment";
// Compared for equality on opening, so raising it makes files saved under the earlier number
// unreadable.
constexpr int64_t kVersion = 1;

// Compares sample by sample. Letters are numbered from 1 in the Alphabet but from 0 in the JSON
// array, so letter 1 is found at letters[0].
bool AlphabetMatches(const nlohmann::json& letters, const Alphabet& alphabet) {
    if (!letters.is_array() || letters.size() != static_cast<std::size_t>(alphabet.LetterCount)) return false;
    for (int32_t letter = 1; letter <= alphabet.LetterCount; ++letter) {
        const nlohmann::json& samples = letters[static_cast<std::size_t>(letter - 1)];
        std::vector<int32_t> values;
        try {
            // Something other than an array of 32-bit integers counts as a mismatch and not as an
            // error, which leaves the wording of the refusal to the caller.
            values = ReadIntArray(samples, "alphabet", kInt32Min, kInt32Max);
        } catch (const InputError&) {
            return false;
        }
        if (values.size() != static_cast<std::size_t>(alphabet.LetterLength)) return false;
        for (int32_t i = 0; i < alphabet.LetterLength; ++i) {
            if (values[static_cast<std::size_t>(i)] != alphabet.Sample(letter, i)) return false;
        }
    }
    return true;
}

// Puts a record into the form RunResultJson prints. The task is copied, so the record keeps its
// own; a preset counts as applied when its length is not 0, and a run without a seed is written
// with seed 0.
RunResult ResultOf(const CompletedRun& run) {
    RunResult result;
    result.Task = CopyTask(run.Task);
    result.Outcome.Status = RunStatus::Completed;
    result.Outcome.PresetApplied = PresetLength(run.ParamsChoice) != 0;
    result.Outcome.Cost = run.Cost;
    result.Outcome.Seed = run.Seed.value_or(0);
    result.Metrics = run.Metrics;
    result.Tolerance = run.Tolerance;
    return result;
}

// Ends the sentence itself, so `what` is passed without a full stop. Being [[noreturn]], it lets
// callers go on after a check without a return.
[[noreturn]] void Damaged(const std::string& what) {
    throw ExperimentFileError("The experiment file is damaged: " + what + ".");
}

// A sequence's samples and, for a signal with fragments, its positions and series ends, checked
// against the stored length so that no pane can read past them.
void ReadSignal(Signal& signal, const nlohmann::json& samples, int32_t n, const std::string& name) {
    signal.Samples = ReadIntArray(samples, name, kInt32Min, kInt32Max);
    if (signal.Samples.size() != static_cast<std::size_t>(n)) Damaged(name + " does not hold N samples");
    signal.Length = n;
}

// Needs task.BMax and a non-empty task.Pattern to be set already. The file counts from 0 while the
// signal keeps an unused 0 in front: for a two-letter pattern, positions [5, 40, 90] and series
// ends [2, 3] become Pos {0, 5, 40, 90} and SeriesEnd {0, 2, 3}, so fragments 1 and 2 show the
// first letter and fragment 3 the second.
void ReadArrangement(SeriesSignal& signal, const nlohmann::json& positions, const nlohmann::json& ends,
                     const SeriesTask& task, const std::string& name) {
    // BMax is the last start at which a whole fragment still fits, so no accepted position lets a
    // fragment run past the sequence.
    const std::vector<int32_t> pos = ReadIntArray(positions, name + " positions", 0, task.BMax);
    const std::vector<int32_t> series = ReadIntArray(ends, name + " series ends", 1, kInt32Max);
    // Sorted with no equal neighbours means strictly increasing; is_sorted alone would let two
    // fragments start at the same sample.
    if (pos.empty() || !std::is_sorted(pos.begin(), pos.end()) ||
        std::adjacent_find(pos.begin(), pos.end()) != pos.end()) {
        Damaged(name + " positions are not increasing");
    }
    const int32_t count = static_cast<int32_t>(pos.size());
    // The size test comes first because back() needs a non-empty array. The last end must be the
    // fragment count, so that each fragment belongs to a series, and strictly increasing ends from
    // 1 up give each series at least one fragment.
    if (series.size() != static_cast<std::size_t>(task.Pattern->Count) || series.back() != count ||
        !std::is_sorted(series.begin(), series.end()) ||
        std::adjacent_find(series.begin(), series.end()) != series.end()) {
        Damaged(name + " series ends do not match the pattern and the fragments");
    }
    signal.FragCount = count;
    signal.Pos.assign(1, 0);
    signal.Pos.insert(signal.Pos.end(), pos.begin(), pos.end());
    signal.SeriesEnd.assign(1, 0);
    signal.SeriesEnd.insert(signal.SeriesEnd.end(), series.begin(), series.end());
}

void ReadGeometry(SeriesTask& task, const RunRequest& request, const nlohmann::json& geometry) {
    ObjectReader g(geometry, "output.geometry");
    TaskGeometry t{};
    t.N = static_cast<int32_t>(g.Int("N", 1, kInt32Max));
    t.KMin = static_cast<int32_t>(g.Int("KMin", kInt32Min, kInt32Max));
    t.KMax = static_cast<int32_t>(g.Int("KMax", 1, kInt32Max));
    t.TMin = static_cast<int32_t>(g.Int("TMin", 1, kInt32Max));
    t.TMax = static_cast<int32_t>(g.Int("TMax", 1, kInt32Max));
    t.FragNum = static_cast<int32_t>(g.Int("FragNum", 0, kInt32Max));
    t.FragLen = static_cast<int32_t>(g.Int("FragLen", 1, kInt32Max));
    t.AMin = static_cast<int32_t>(g.Int("AMin", kInt32Min, kInt32Max));
    t.AMid = static_cast<int32_t>(g.Int("AMid", kInt32Min, kInt32Max));
    t.BMid = static_cast<int32_t>(g.Int("BMid", kInt32Min, kInt32Max));
    t.BMax = static_cast<int32_t>(g.Int("BMax", kInt32Min, kInt32Max));
    g.Finish();
    // The stored geometry must be the one the stored input gives, or the sequences belong to another run.
    SeriesTask probe;
    // A scratch task derives KMin and KMax from the stored bounds, so the real task stays
    // untouched until the checks have passed.
    probe.SetBounds(t.N, t.AMid, t.BMid, t.TMin, t.TMax, t.FragLen);
    // With N = 1000 and FragLen = 20, BMax has to be 980: a fragment starting there covers samples
    // 980 to 999.
    if (t.BMax != t.N - t.FragLen || t.KMax != probe.KMax || t.KMin != probe.KMin || t.AMin != 0) {
        Damaged("its geometry does not hold together");
    }
    // A length of 0 means that the request names no preset, and then there is no fixed N to
    // compare with.
    if (const int32_t n = PresetLength(request.Params); n != 0 && t.N != n) Damaged("its geometry is not its preset's");
    t.ApplyTo(task);
}

// The letters a program starts with, whatever variants they were rendered at.
bool StandardShapes(const Alphabet& alphabet) {
    // The standard letters are built from a generator at its start state, as AlphabetAnswer does;
    // one already drawn from could give other shapes. The count is compared first, which spares
    // the build when it differs.
    Lcg rng;
    return alphabet.LetterCount == kStandardLetterCount && LettersOf(alphabet) == LettersOf(*BuildAlphabet(rng));
}

// Which variant each fragment shows, from the stored {"gain", "stretch"} of each, so that the
// record draws and saves again what the run rendered and chose. Nothing is read without variants.
void ReadVariants(SeriesSignal& signal, const nlohmann::json& out, const SeriesTask& task, const std::string& name) {
    // Runs after ReadArrangement, whose FragCount and SeriesEnd it walks through.
    signal.Variant.clear();
    const Alphabet& alphabet = *task.Alphabet;
    // A task without variants must come with a file that has none either; otherwise the stored
    // choices would belong to another input.
    if (alphabet.Variants.empty()) {
        if (out.contains("fragment_variants")) Damaged(name + " fragment variants are there without variants");
        return;
    }
    const nlohmann::json& stored = out.at("fragment_variants");
    if (!stored.is_array() || stored.size() != static_cast<std::size_t>(signal.FragCount)) {
        Damaged(name + " fragment variants do not match the fragments");
    }
    // Slot 0 is unused, as in Pos, so that Variant[f] goes with fragment f.
    signal.Variant.assign(static_cast<std::size_t>(signal.FragCount) + 1, 0);
    // The series only moves forward along with f. With SeriesEnd {0, 2, 3}, fragments 1 and 2 stay
    // in series 1 and fragment 3 moves on to series 2. The walk cannot leave the array, because
    // ReadArrangement made sure that the last end equals FragCount.
    int32_t s = 1;
    for (int32_t f = 1; f <= signal.FragCount; ++f) {
        while (f > signal.SeriesEnd[static_cast<std::size_t>(s)]) ++s;
        const int32_t letter = task.Pattern->Items[static_cast<std::size_t>(s)];
        const nlohmann::json& entry = stored[static_cast<std::size_t>(f - 1)];
        if (!entry.is_object() || !entry.contains("gain") || !entry.contains("stretch") || !entry["gain"].is_number() ||
            !entry["stretch"].is_number()) {
            Damaged(name + " fragment variants are not gains and stretches");
        }
        const std::vector<LetterVariant>& of = alphabet.Variants[static_cast<std::size_t>(letter)];
        // Gains and stretches are compared exactly, so the file has to hold the very numbers its
        // input's variants have; a rounded value is refused. An entry without "take" means take 1.
        const auto found = std::find_if(of.begin(), of.end(), [&](const LetterVariant& v) {
            return v.Gain == entry["gain"].get<double>() && v.Stretch == entry["stretch"].get<double>() &&
                   v.Take == entry.value("take", 1);
        });
        if (found == of.end()) Damaged(name + " fragment variants name a variant its input does not give");
        // An index from 0 into this letter's own list of variants, not into a list shared by the
        // letters.
        signal.Variant[static_cast<std::size_t>(f)] = static_cast<int32_t>(found - of.begin());
    }
}

// The order matters: the geometry gives the bounds for the pattern and the positions, the pattern
// is needed by ReadArrangement, and the alphabet with its signal model has to be in place before
// ReadVariants looks choices up in it. Fields fetched with at() throw when missing, which
// ReadExperimentDocument reports as damage.
std::shared_ptr<CompletedRun> RecordFrom(const nlohmann::json& doc, const Alphabet& alphabet) {
    const RunRequest request = ReadRunRequest(doc.at("input"));
    std::unique_ptr<Alphabet> own;
    if (!request.Letters.empty()) {
        own = OwnAlphabet(request.Letters);
        // The list of letters may be absent here, since the input already names them; when it is
        // there, the two must agree.
        if (doc.contains("alphabet") && !AlphabetMatches(doc["alphabet"], *own)) {
            Damaged("its letters are not the ones its input names");
        }
    }
    const nlohmann::json& out = doc.at("output");
    if (!out.is_object() || out.value("status", "") != "Completed") Damaged("its output is not a completed run");
    auto run = std::make_shared<CompletedRun>();
    SeriesTask& task = run->Task;
    ReadGeometry(task, request, out.at("geometry"));
    // A series takes at least one fragment, so a pattern longer than KMax could not be placed.
    // Refusing an empty pattern also keeps the back() call in ReadArrangement valid.
    if (static_cast<int64_t>(request.Pattern.size()) > task.KMax || request.Pattern.empty()) {
        Damaged("its pattern does not fit its geometry");
    }
    task.Pattern = MakeWord(request.Pattern);
    task.NoiseLevel = request.Noise;
    // The record owns its alphabet: either the one built from the input's letters or a copy of the
    // caller's, so applying the signal model does not touch the caller's.
    task.Alphabet = own ? std::move(own) : CopyAlphabet(alphabet);
    ApplySignalModel(task, request.Model);
    ReadSignal(task.Unobservable, out.at("unobservable"), task.N, "unobservable");
    ReadSignal(task.Observable, out.at("observable"), task.N, "observable");
    ReadSignal(task.Noise, out.at("noise"), task.N, "noise");
    ReadArrangement(task.Unobservable, out.at("positions"), out.at("series_ends"), task, "true");
    ReadVariants(task.Unobservable, out, task, "true");
    const nlohmann::json& estimation = out.at("estimation");
    ReadSignal(task.Estimation, estimation.at("samples"), task.N, "estimation");
    ReadArrangement(task.Estimation, estimation.at("positions"), estimation.at("series_ends"), task, "estimated");
    ReadVariants(task.Estimation, estimation, task, "estimated");
    run->KnownCount = request.Known;
    run->Seed = request.Seed;
    run->ParamsChoice = request.Params;
    // A cost that is not an integer, null for example, leaves the record's cost as it was created.
    if (estimation.at("cost").is_number_integer()) run->Cost = estimation.at("cost").get<int64_t>();
    run->Tolerance = request.Tolerance.value_or(DefaultTolerance(task.FragLen));
    // Comes after the cost, the tolerance and both arrangements are set, since the measurement
    // uses them.
    run->Metrics = MeasureShownRun(task, run->Tolerance, run->Cost, run->KnownCount);
    run->Ratios = ComputeNoiseRatios(task);
    AddExtremes(task);
    return run;
}

}  // namespace

// Describes the run so that its input can be written out again. A choice that is no known preset
// is saved as kParamsAnother, and that choice carries its bounds explicitly; a preset leaves them
// out.
RunRequest RequestOf(const CompletedRun& run) {
    const SeriesTask& task = run.Task;
    RunRequest request;
    request.Params = IsParamsChoice(run.ParamsChoice) ? run.ParamsChoice : kParamsAnother;
    if (request.Params == kParamsAnother) {
        request.Geometry = BoundsOf(task);
    }
    if (task.Pattern) {
        // Items holds the word from index 1, while the request's pattern starts at 0.
        for (int32_t j = 1; j <= task.Pattern->Count; ++j) {
            request.Pattern.push_back(task.Pattern->Items[static_cast<std::size_t>(j)]);
        }
    }
    request.Noise = task.NoiseLevel;
    request.Known = run.KnownCount;
    request.Seed = run.Seed.value_or(0);
    // Letters are named only when they differ from the standard ones. Their absence is what makes
    // ReadExperimentDocument compare the file with the alphabet of the program opening it.
    if (task.Alphabet && !StandardShapes(*task.Alphabet)) {
        request.Letters = LettersOf(*task.Alphabet);
    }
    // The rule is saved, not the rendered waveforms; opening renders the variants from it again.
    if (task.Alphabet) request.Model.Variants = task.Alphabet->Rule;
    request.Model.FragmentCost = task.FragmentCost;
    return request;
}

OutJson ExperimentDocument(const CompletedRun& run) {
    OutJson doc = OutJson::object();
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    // Written for standard letters too, because a file without letters in its input is refused on
    // opening unless this list matches.
    doc["alphabet"] = run.Task.Alphabet ? LettersJson(*run.Task.Alphabet) : OutJson::array();
    doc["input"] = RunRequestJson(RequestOf(run));
    doc["output"] = RunResultJson(ResultOf(run));
    return doc;
}

std::shared_ptr<CompletedRun> ReadExperimentDocument(std::string text, const Alphabet& alphabet, uint64_t budgetBytes) {
    nlohmann::json doc;
    try {
        // Read as the tool reads its input: long arrays packed, the text and the tree within the budget.
        doc = ReadDocumentText(std::move(text), "experiment", budgetBytes);
    } catch (const InputError& e) {
        // Size refusals are told from malformed text by this phrase in the message alone, so it
        // has to stay in step with the wording ReadDocumentText uses.
        if (std::string(e.what()).find("would not fit in memory") != std::string::npos) {
            throw ExperimentFileError(std::string("This experiment is too large to open: ") + e.what());
        }
        throw ExperimentFileError("This file is not a quorvane experiment: it is not a JSON document.");
    }
    if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat) {
        throw ExperimentFileError("This file is not a quorvane experiment.");
    }
    if (!doc.contains("version") || doc["version"] != kVersion) {
        throw ExperimentFileError("This experiment was saved by another version of quorvane and cannot be read.");
    }
    // A run of one's own letters names them in its input; any other must be of the standard ones.
    const bool ownLetters = doc.contains("input") && doc["input"].is_object() && doc["input"].contains("letters");
    // With letters of its own the file is not compared with the program's alphabet; RecordFrom
    // compares it with the input's letters instead.
    if (!ownLetters && (!doc.contains("alphabet") || !AlphabetMatches(doc["alphabet"], alphabet))) {
        throw ExperimentFileError(
            "This experiment comes from a different alphabet: its letters are not this program's.");
    }
    // An ExperimentFileError already has its final wording and passes through unchanged. The other
    // kinds caught here come from the readers and builders RecordFrom calls, and are reworded as
    // damage.
    try {
        return RecordFrom(doc, alphabet);
    } catch (const ExperimentFileError&) {
        throw;
    } catch (const InputError& e) {
        Damaged(e.what());
    } catch (const nlohmann::json::exception&) {
        Damaged("a field is missing or of the wrong kind");
    } catch (const std::invalid_argument& e) {
        Damaged(e.what());
    }
}

}  // namespace quorvane
