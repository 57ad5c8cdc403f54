#include <memory>
#include <utility>

#include "cli/commands.h"
#include "cli/results_svg.h"
#include "formats/run_document.h"
#include "run/admission.h"
#include "run/run_request.h"

namespace quorvane::cli {

CommandOutput RunCommand(nlohmann::json input, std::ostream& diag, const std::optional<std::string>& svgPath,
                         DivisionProgress* progress) {
    const RunRequest request = ReadRunRequest(input);
    input = nullptr;
    auto result = std::make_shared<RunResult>(ExecuteRun(request, diag, MemoryBudgetFromEnvironment(), progress));
    // Cancelled in the run, or after it: the document would not be printed, so it is not built.
    if (result->Outcome.Status == RunStatus::Cancelled) {
        throw DivisionCancelled();
    }
    division::CheckCancel(progress);
    WriteResultsSvg(result->Task, svgPath, result->Outcome.Recognized ? &result->Outcome.Recognized->Word : nullptr);
    OutDocument doc = RunResultDocument(*result);
    if (request.CertaintyCounts && !result->Certainty) {
        // A stopped run has no answer to be sure of, yet the field asked for is there.
        doc.Add("certainty", nullptr);
    }
    return {std::move(result), std::move(doc)};
}

}  // namespace quorvane::cli
