#include "cli/commands.h"
#include "cli/results_svg.h"
#include "run/admission.h"
#include "run/run_document.h"

namespace quorvane::cli {

OutJson RunCommand(const nlohmann::json& input, std::ostream& diag, const std::optional<std::string>& svgPath) {
    const RunResult result = ExecuteRun(ReadRunRequest(input), diag, MemoryBudgetFromEnvironment());
    WriteResultsSvg(result.Task, svgPath);
    return RunResultJson(result);
}

}  // namespace quorvane::cli
