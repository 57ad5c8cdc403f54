// quorvane-cli generate: any text on standard input, from the JSON through the checks into a series generated as a run
// would, from a preset or the dialog's five bounds. The small budget bounds what a run may be admitted to, so each
// input stays quick.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorvane::fuzz::UseSmallBudget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    quorvane::fuzz::RunCliChecked({"generate", "-"}, quorvane::fuzz::Text(data, size));
    return 0;
}
