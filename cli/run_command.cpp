#include "cli/commands.h"
#include "cli/results_svg.h"
#include "run/admission.h"
#include "run/run_document.h"

namespace quorvane::cli {

OutJson RunCommand(const nlohmann::json& input, std::ostream& diag, const std::optional<std::string>& svgPath,
                   DivisionProgress* progress) {
    const RunResult result = ExecuteRun(ReadRunRequest(input), diag, MemoryBudgetFromEnvironment(), progress);
    if (result.Outcome.Status == RunStatus::Cancelled) {
        throw DivisionCancelled();
    }
    WriteResultsSvg(result.Task, svgPath);
    return RunResultJson(result);
}

}  // namespace quorvane::cli
