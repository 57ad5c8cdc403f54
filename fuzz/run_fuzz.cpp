// quorvane-cli run: any text on standard input, from the JSON through the checks into one experiment as the Create
// button makes it. The small budget bounds what a run may be admitted to, so each input stays quick.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorvane::fuzz::UseSmallBudget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    quorvane::fuzz::RunCliChecked({"run", "-"}, quorvane::fuzz::Text(data, size));
    return 0;
}
