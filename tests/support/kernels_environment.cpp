// Linked into the division suites, which CTest runs once per instruction set with QUORVANE_KERNELS
// naming it: the whole binary then runs on that set, and on a processor without it every test is
// skipped with the reason, so a fault on one path cannot hide behind another.
#include <gtest/gtest.h>

#include <string>

#include "core/kernel_set.h"

namespace {

class KernelsFromEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (const std::string problem = quorvane::ApplyKernelsFromEnvironment(); !problem.empty()) {
            GTEST_SKIP() << problem;
        }
    }
};

[[maybe_unused]] ::testing::Environment* const kKernels =
    ::testing::AddGlobalTestEnvironment(new KernelsFromEnvironment);

}  // namespace
