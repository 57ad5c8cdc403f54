// The one switch of instruction sets: whole divisions forced onto each set this processor runs give
// the same cost, positions and series ends, and the environment's choice is refused with a reason
// when it names no set or one the processor lacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/divide.h"
#include "core/kernel_set.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

// The defaulted comparison goes member by member, so two answers match only when the cost and
// every entry of both vectors agree; the rendered samples are not compared.
struct Answer {
    int64_t Cost;
    std::vector<int32_t> Pos;
    std::vector<int32_t> SeriesEnd;
    friend bool operator==(const Answer&, const Answer&) = default;
};

Answer Divide(bool known) {
    // The fixed seed 17 rebuilds the same letters and samples on every call, so answers can differ
    // only through the kernel set in force.
    SeriesTask task = division_fixtures::RandomLettersTask(3000, 700, 1900, 40, 120, 4, 17, 300);
    std::ostringstream diag;
    int64_t cost = 0;
    if (known) {
        // Thirty fragments fit these bounds: 29 distances of 40..120 span 1160..3480, and AMid 700
        // to BMid 1900 needs 1200.
        task.FragNum = 30;
        task.Unobservable.FragCount = 30;
        cost = DivideKnown(task, diag);
    } else {
        cost = DivideUnknown(task);
    }
    return {cost, task.Estimation.Pos, task.Estimation.SeriesEnd};
}

// Puts the process's set back whatever a test forced.
class KernelSetTest : public ::testing::Test {
protected:
    // GoogleTest runs this even after a failed ASSERT has left the test body early.
    void TearDown() override { ForceKernelSet(before_); }

private:
    // Read while the fixture is constructed, before the body can force another set.
    KernelSet before_ = ActiveKernelSet();
};

TEST_F(KernelSetTest, WholeDivisionsAgreeOnEverySetTheProcessorRuns) {
    ASSERT_TRUE(ForceKernelSet(KernelSet::Portable));
    const Answer known = Divide(true);
    const Answer unknown = Divide(false);
    // Two empty position lists would compare equal and prove nothing.
    ASSERT_FALSE(known.Pos.empty());
    for (const KernelSet set : {KernelSet::Avx2, KernelSet::Avx512}) {
        // A refusal is accepted only if the availability query agrees; the set is then skipped.
        if (!ForceKernelSet(set)) {
            EXPECT_FALSE(KernelSetAvailable(set));
            continue;
        }
        SCOPED_TRACE(KernelSetName(set));
        EXPECT_EQ(ActiveKernelSet(), set);
        EXPECT_EQ(Divide(true), known);
        EXPECT_EQ(Divide(false), unknown);
    }
}

TEST_F(KernelSetTest, EnvironmentNamesAnAvailableSetOrIsRefused) {
    const char* saved = std::getenv("QUORVANE_KERNELS");
    // Copied because a later setenv may invalidate the text getenv points to.
    const std::string restore = saved != nullptr ? saved : "";
    // A known start, so the check after the bad name shows that a refusal leaves the active set
    // alone.
    ASSERT_TRUE(ForceKernelSet(KernelSet::Portable));

    setenv("QUORVANE_KERNELS", "sse9", 1);
    const std::string unknown = ApplyKernelsFromEnvironment();
    EXPECT_NE(unknown.find("must be one of portable, avx2, avx512"), std::string::npos) << unknown;
    EXPECT_EQ(ActiveKernelSet(), KernelSet::Portable);

    const KernelSet widest = WidestKernelSet();
    setenv("QUORVANE_KERNELS", KernelSetName(widest), 1);
    EXPECT_EQ(ApplyKernelsFromEnvironment(), "");
    EXPECT_EQ(ActiveKernelSet(), widest);

    if (!KernelSetAvailable(KernelSet::Avx512)) {
        setenv("QUORVANE_KERNELS", "avx512", 1);
        const std::string lacking = ApplyKernelsFromEnvironment();
        EXPECT_NE(lacking.find("cannot run avx512"), std::string::npos) << lacking;
    }
    // The pointer's nullness, not the copy, tells an unset variable from one set to empty.
    if (saved != nullptr) {
        setenv("QUORVANE_KERNELS", restore.c_str(), 1);
    } else {
        unsetenv("QUORVANE_KERNELS");
    }
}

}  // namespace
}  // namespace quorvane
