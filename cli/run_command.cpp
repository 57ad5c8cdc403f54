#include "cli/commands.h"
#include "cli/results_svg.h"
#include "run/admission.h"
#include "run/run_document.h"

namespace quorvane::cli {

OutJson RunCommand(const nlohmann::json& input, std::ostream& diag, const std::optional<std::string>& svgPath,
                   DivisionProgress* progress) {
    const RunResult result = ExecuteRun(ReadRunRequest(input), diag, MemoryBudgetFromEnvironment(), progress);
    // Cancelled in the run, or after it: the document would not be printed, so it is not built.
    if (result.Outcome.Status == RunStatus::Cancelled) {
        throw DivisionCancelled();
    }
    division::CheckCancel(progress);
    WriteResultsSvg(result.Task, svgPath);
    return RunResultJson(result);
}

}  // namespace quorvane::cli
