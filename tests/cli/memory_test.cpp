// The memory budget holds for the whole command, not only for its division: reading the input,
// the work and writing the document stay within a small injected budget on the largest inputs it
// admits. The global allocation functions are replaced to count (this binary's own), and the
// command runs in this thread, writing to a stream that keeps nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "algorithms/division_bytes.h"
#include "run/memory_price.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/allocation_counter.h"

namespace quorvane::cli::testing {
namespace {

constexpr uint64_t kBudgetMiB = 16;
constexpr uint64_t kBudget = kBudgetMiB << 20;

// Counts what is written and keeps none of it.
class CountingBuffer : public std::streambuf {
public:
    int64_t Written = 0;

protected:
    int overflow(int c) override {
        ++Written;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        Written += n;
        return n;
    }
};

struct Measured {
    int Code = -1;
    std::string Err;
    int64_t PeakBytes = 0;
    int64_t Written = 0;
};

Measured Measure(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    CountingBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    Measured m;
    {
        const allocation_counter::PeakMeter meter;
        m.Code = RunCli(args, in, out, err);
        m.PeakBytes = meter.PeakBytes();
    }
    m.Err = err.str();
    m.Written = sink.Written;
    return m;
}

// The dialog's five values for `n` samples, with the 1200 preset's distances and windows.
json Geometry(int64_t n) {
    const int64_t bMax = n - 20;
    return {{"AMid", 115}, {"BMid", bMax - 115}, {"BMax", bMax}, {"TMin", 40}, {"TMax", 135}};
}

// The longest sequence a run of `letters` letters may have in the budget, as the tool prices it.
int64_t LargestRun(int64_t letters, bool known) {
    const int64_t n = 100000000;
    const DivisionGeometry g = WithLength({n, 20, 40, 135, 0, 115, n - 135, 0}, n);
    return LargestFittingLength(g, letters, known, kBudget, RunPricing::BeforeCount);
}

class cliMemory : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("QUORVANE_MEMORY_BUDGET_MIB", std::to_string(kBudgetMiB).c_str(), 1); }
    void TearDown() override { ::unsetenv("QUORVANE_MEMORY_BUDGET_MIB"); }
};

TEST_F(cliMemory, WholeCommandsStayWithinTheBudget) {
    const json pattern = {3, 11};
    const int64_t unknownLength = LargestRun(2, false);
    const int64_t knownLength = unknownLength / 4;
    ASSERT_GT(unknownLength, 50000) << "a budget that lets through sequences worth measuring";

    // generate's series, divided again below: the shorter with the count it drew, the longer with
    // the count unknown.
    const auto divideInput = [&](int64_t n, bool known) {
        const json input = {{"geometry", Geometry(n)}, {"pattern", pattern}, {"noise", 20}, {"seed", 3}};
        const CliResult generated = CallCli({"generate", "-"}, input.dump());
        EXPECT_EQ(generated.Code, 0) << generated.Err;
        json g = generated.Doc.at("geometry");
        json divide = {{"geometry", g},
                       {"alphabet", "standard"},
                       {"pattern", pattern},
                       {"observable", generated.Doc.at("observable")},
                       {"known", known}};
        if (known) {
            divide["fragments"] = g.at("FragNum");
        }
        divide["geometry"].erase("KMin");
        divide["geometry"].erase("FragNum");
        return divide;
    };
    const json divideKnown = divideInput(knownLength, true);
    const json divideUnknown = divideInput(unknownLength, false);

    struct Case {
        const char* Name;
        std::string Command;
        json Input;
    };
    const Case cases[] = {
        {"generate, the longest run the budget admits",
         "generate",
         {{"geometry", Geometry(unknownLength)}, {"pattern", pattern}, {"noise", 20}, {"seed", 3}}},
        {"run, count unknown",
         "run",
         {{"params", "Another"},
          {"geometry", Geometry(unknownLength)},
          {"pattern", pattern},
          {"noise", 20},
          {"known", false},
          {"seed", 3}}},
        {"run, count known",
         "run",
         {{"params", "Another"},
          {"geometry", Geometry(knownLength)},
          {"pattern", pattern},
          {"noise", 20},
          {"known", true},
          {"seed", 3}}},
        {"divide, count known", "divide", divideKnown},
        {"divide, count unknown", "divide", divideUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Measured m = Measure({c.Command, "-"}, c.Input.dump());
        ASSERT_EQ(m.Code, 0) << m.Err;
        EXPECT_GT(m.Written, 2 * knownLength) << "the document holds the sequences";
        // What the command allocates, beside the process's own pages, which the price counts too.
        EXPECT_LE(m.PeakBytes + kProcessBaselineBytes, kBudget);
    }
}

// Each worker of a study holds a trial: eight asked for on sequences of which three fit run three,
// said on standard error, and the whole study stays within the budget.
TEST_F(cliMemory, AStudyRunsTheThreadsThatFitTheBudget) {
    const json pattern = {3, 11};
    const auto trialBytes = [&](int64_t n) {
        const int64_t bMax = n - 20;
        SeriesTask task;
        task.SetBounds(static_cast<int32_t>(n), 115, static_cast<int32_t>(bMax - 115), 40, 135, 20);
        return StudyTrialBytes(GeometryOf(task), 2, {false});
    };
    int64_t n = 2000;
    while (trialBytes(n + 1000) * 3 < static_cast<long double>(kBudget - kProcessBaselineBytes)) n += 1000;
    ASSERT_EQ(StudyThreadsThatFit(trialBytes(n), 8, kBudget), 3);
    const json study = {{"params", "Another"}, {"geometry", Geometry(n)}, {"pattern", pattern},
                        {"noise", {10, 20}},    {"counts", {"unknown"}},  {"trials", 6},
                        {"seed", 5}};
    const Measured m = Measure({"study", "-", "--threads", "8"}, study.dump());
    ASSERT_EQ(m.Code, 0) << m.Err;
    EXPECT_NE(m.Err.find("3 of 8 threads fit in the memory budget of 16 MiB; running 3"), std::string::npos) << m.Err;
    EXPECT_LE(m.PeakBytes + kProcessBaselineBytes, kBudget);
}

}  // namespace
}  // namespace quorvane::cli::testing
