// quorvane-cli study: any text on standard input. A study may ask for billions of trials, so only
// one of at most kMostRuns runs goes through the whole tool; a larger one is read and admitted as
// the tool does before its first trial, which is where every refusal of its input is made.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "formats/study_document.h"
#include "run/admission.h"
#include "io/json/json_input.h"
#include "study/study_request.h"

namespace {

constexpr int64_t kMostRuns = 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorvane::fuzz::UseSmallBudget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace quorvane;
    const std::string text = fuzz::Text(data, size);
    try {
        const StudyRequest request = ReadStudyRequest(ParseDocument(text));
        if (request.TotalTrials() * static_cast<int64_t>(request.Counts.size()) > kMostRuns) {
            AdmitStudy(request, MemoryBudgetFromEnvironment());
            return 0;
        }
    } catch (const InputError&) {
        // Refused input: the tool must refuse it too, with the same one-line naming.
    }
    fuzz::RunCliChecked({"study", "--threads", "1", "-"}, text);
    return 0;
}
