/*
 * Commands that take input follow the same steps: read a request out of the JSON, drop the JSON,
 * do the work, then describe the result in a document. The result lives in a shared_ptr that the
 * Answer takes over, because the document's slices refer to the result's arrays instead of holding
 * copies. The two dividing commands check for a cancel once more between the work and the
 * document, so a late cancel ends in an exception and not in an answer.
 */
#include "formats/answers.h"

#include <memory>
#include <utility>

#include "algorithms/likelihood.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_generator.h"
#include "formats/divide_document.h"
#include "formats/generate_document.h"
#include "formats/run_document.h"
#include "formats/signal_model_json.h"
#include "formats/task_json.h"
#include "run/admission.h"
#include "run/divide_request.h"
#include "run/memory_price.h"
#include "run/run_request.h"
#include "run/task_setup.h"

namespace quorvane {

OutJson AlphabetAnswer() {
    // A generator at its start state: letters 16..21 come out as at every start of the program.
    Lcg rng;
    const std::unique_ptr<Alphabet> alphabet = BuildAlphabet(rng);
    OutJson doc = OutJson::object();
    doc["letters"] = LettersJson(*alphabet);
    return doc;
}

Answer GenerateAnswer(nlohmann::json input) {
    const GenerateInput in = ReadGenerateInput(input);
    // The request now holds what the rest needs, so the parsed tree is freed before the sequences
    // take their memory.
    input = nullptr;
    Lcg rng;
    auto task = std::make_shared<SeriesTask>();
    MakeFreshTask(*task, rng);
    // Seeded after the fresh task is made, so that whatever that step drew does not shift the
    // series: the seed alone fixes where the draws start. The noise continues from the same
    // generator, so AddNoise has to stay after BuildSeries for a seed to keep giving the same
    // samples.
    rng.Seed(in.Seed);
    SetRunGeometry(*task, in);
    task->NoiseLevel = in.Noise;
    task->Pattern = MakePattern(in.Pattern);
    if (!BuildSeries(*task, rng)) {
        FieldError("geometry", "the generator found no admissible place for the fragments");
    }
    AddNoise(task->Observable, task->NoiseLevel, task->Unobservable, task->Noise, rng);
    OutDocument doc;
    AddGeneratedFields(doc, *task);
    return {std::move(task), std::move(doc)};
}

Answer DivideAnswer(nlohmann::json input, std::ostream& diag, DivisionProgress* progress) {
    return DivideAnswer(std::move(input), diag, progress, true);
}

Answer DivideAnswer(nlohmann::json input, std::ostream& diag, DivisionProgress* progress, bool samplesInDocument) {
    DivideRequest request = ReadDivideRequest(input);
    // Read now, because the request is moved into ExecuteDivide below.
    const bool wantBackground = request.Model.BackgroundSamples;
    input = nullptr;
    auto result = std::make_shared<DivideResult>(
        ExecuteDivide(std::move(request), diag, MemoryBudgetFromEnvironment(), progress));
    // Cancelled after the division: the document would not be used, so it is not built.
    division::CheckCancel(progress);
    OutDocument doc;
    doc.Add("cost", result->Cost);
    doc.Add("positions", PositionsSlice(result->Task.Estimation));
    doc.Add("series_ends", SeriesEndsSlice(result->Task.Estimation));
    if (samplesInDocument) {
        doc.Add("samples", SamplesSlice(result->Task.Estimation));
    }
    if (result->Recognized) {
        doc.Add("word", OutJson(result->Recognized->Word));
        doc.Add("fragment_letters", OutJson(result->Recognized->FragmentLetters));
    }
    if (!result->Task.Alphabet->Variants.empty()) {
        // Variants belong to letters, so they are described against the word the result shows: the
        // recognized one, or else a copy of the given pattern.
        const std::unique_ptr<Word> shown =
            result->Recognized ? MakeWord(result->Recognized->Word) : std::make_unique<Word>(*result->Task.Pattern);
        doc.Add("fragment_variants", FragmentVariantsJson(*result->Task.Alphabet, *shown, result->Task.Estimation));
    }
    if (wantBackground) {
        // The last index is inclusive: 100 background samples give the slice 0 to 99.
        doc.Add("background", IntSlice{&result->Background, 0, static_cast<int64_t>(result->Background.size()) - 1});
    }
    if (result->Metrics) {
        doc.Add("metrics", MetricsJson(*result->Metrics));
    }
    if (result->Certainty) {
        // A sequence given to divide carries no noise level: the residual's stands for it.
        doc.Add("certainty", CertaintyJson(*result->Certainty, result->Cost, ResidualSigma(result->Task)));
    }
    // Both pointers are taken before the return, whose braces are evaluated left to right: once
    // Owner is set, result is empty. They stay valid because moving the shared_ptr leaves the
    // DivideResult where it is.
    const SeriesTask* task = &result->Task;
    const std::vector<int32_t>* word = result->Recognized ? &result->Recognized->Word : nullptr;
    return {std::move(result), std::move(doc), task, word};
}

Answer RunAnswer(nlohmann::json input, std::ostream& diag, DivisionProgress* progress) {
    const RunRequest request = ReadRunRequest(input);
    input = nullptr;
    auto result = std::make_shared<RunResult>(ExecuteRun(request, diag, MemoryBudgetFromEnvironment(), progress));
    // Cancelled in the run, or after it: the document would not be used, so it is not built.
    if (result->Outcome.Status == RunStatus::Cancelled) {
        // ExecuteRun reports a cancel as a status; it is turned into an exception here so that
        // both dividing commands end a cancel the same way.
        throw DivisionCancelled();
    }
    division::CheckCancel(progress);
    OutDocument doc = RunResultDocument(*result);
    if (request.CertaintyCounts && !result->Certainty) {
        // A stopped run has no answer to be sure of, yet the field asked for is there.
        doc.Add("certainty", nullptr);
    }
    const SeriesTask* task = &result->Task;
    const std::vector<int32_t>* word = result->Outcome.Recognized ? &result->Outcome.Recognized->Word : nullptr;
    return {std::move(result), std::move(doc), task, word};
}

}  // namespace quorvane
