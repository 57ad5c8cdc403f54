/*
 * Answers a divide request: the JSON is parsed, the division runs within the memory budget taken
 * from the environment, a picture is saved if a path was given, and the document is filled from
 * the result. Fields such as the word, metrics and certainty appear only when the result holds
 * them. The result is shared because the returned document still refers to its data.
 */
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "algorithms/likelihood.h"
#include "cli/commands.h"
#include "cli/results_svg.h"
#include "formats/divide_document.h"
#include "formats/run_document.h"
#include "formats/signal_model_json.h"
#include "formats/task_json.h"
#include "run/admission.h"
#include "run/divide_request.h"
#include "run/memory_price.h"

namespace quorvane::cli {

CommandOutput DivideCommand(nlohmann::json input, std::ostream& diag, const std::optional<std::string>& svgPath,
                            DivisionProgress* progress) {
    DivideRequest request = ReadDivideRequest(input);
    // Noted here because the request is moved into the division below.
    const bool wantBackground = request.Model.BackgroundSamples;
    // Drops the parsed tree, so its memory is free again while the division runs.
    input = nullptr;
    auto result = std::make_shared<DivideResult>(
        ExecuteDivide(std::move(request), diag, MemoryBudgetFromEnvironment(), progress));
    // Cancelled after the division: the document would not be printed, so it is not built.
    division::CheckCancel(progress);
    WriteResultsSvg(result->Task, svgPath, result->Recognized ? &result->Recognized->Word : nullptr);
    OutDocument doc;
    doc.Add("cost", result->Cost);
    doc.Add("positions", PositionsSlice(result->Task.Estimation));
    doc.Add("series_ends", SeriesEndsSlice(result->Task.Estimation));
    doc.Add("samples", SamplesSlice(result->Task.Estimation));
    if (result->Recognized) {
        doc.Add("word", OutJson(result->Recognized->Word));
        doc.Add("fragment_letters", OutJson(result->Recognized->FragmentLetters));
    }
    if (!result->Task.Alphabet->Variants.empty()) {
        const std::unique_ptr<Word> shown =
            result->Recognized ? MakeWord(result->Recognized->Word) : std::make_unique<Word>(*result->Task.Pattern);
        doc.Add("fragment_variants", FragmentVariantsJson(*result->Task.Alphabet, *shown, result->Task.Estimation));
    }
    if (wantBackground) {
        // The slice ends at its last index: five values give 0 to 4, and none give 0 to -1.
        doc.Add("background", IntSlice{&result->Background, 0, static_cast<int64_t>(result->Background.size()) - 1});
    }
    if (result->Metrics) {
        doc.Add("metrics", MetricsJson(*result->Metrics));
    }
    if (result->LetterMargins) {
        doc.Add("certainty", LetterMarginsJson(*result->LetterMargins));
    }
    if (result->Certainty) {
        // A sequence given to divide carries no noise level: the residual's stands for it.
        doc.Add("certainty", CertaintyJson(*result->Certainty, result->Cost, ResidualSigma(result->Task)));
    }
    // Moving the shared pointer leaves the result where it is, so the address held by the
    // background slice stays good.
    return {std::move(result), std::move(doc)};
}

}  // namespace quorvane::cli
