#include "cli/commands.h"
#include "run/admission.h"
#include "run/run_document.h"

namespace quorvane::cli {

OutJson RunCommand(const nlohmann::json& input, std::ostream& diag) {
    return RunResultJson(ExecuteRun(ReadRunRequest(input), diag, MemoryBudgetFromEnvironment()));
}

}  // namespace quorvane::cli
