#include "core/lcg.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorvane {
namespace {

TEST(LcgTest, SeedOneGivesTheKnownDraws) {
    Lcg rng;
    rng.Seed(1);
    EXPECT_EQ(rng.Next(), 41);
    EXPECT_EQ(rng.Next(), 18467);
    EXPECT_EQ(rng.Next(), 6334);
}

TEST(LcgTest, StartStateIsOneAndDrawsStayInRange) {
    Lcg fresh;
    EXPECT_EQ(fresh.State(), 1u);
    Lcg wrapped;
    wrapped.Seed(4294967295u);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = wrapped.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(LcgTest, ProgramDrawsContinueFromCallToCall) {
    // The program's order of draws is one sequence, whoever asks for the next one.
    ProgramRandom().Seed(1);
    EXPECT_EQ(ProgramRandom().Next(), 41);
    EXPECT_EQ(ProgramRandom().Next(), 18467);
    EXPECT_EQ(ProgramRandom().Next(), 6334);
}

}  // namespace
}  // namespace quorvane
