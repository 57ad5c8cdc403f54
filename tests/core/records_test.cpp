#include "core/records.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/small_alloc.h"

namespace quorvane {
namespace {

TEST(WordTest, FreshFilledAndDestroyedStates) {
    auto word = std::make_unique<Word>();
    EXPECT_EQ(word->Count, -9999);
    EXPECT_TRUE(word->Items.empty());

    word->Fill(0);
    EXPECT_EQ(word->Count, 0);
    EXPECT_EQ(word->Items.size(), 1u);

    word->Fill(3);
    EXPECT_EQ(word->Items.size(), 4u);

    word->Destroy();
    EXPECT_EQ(word->Count, -9998);
    EXPECT_TRUE(word->Items.empty());
}

TEST(SignalTest, FreshSignalsHaveNoArrays) {
    SeriesSignal s;
    EXPECT_EQ(s.Length, 0);
    EXPECT_EQ(s.FragCount, 0);
    EXPECT_TRUE(s.Samples.empty());
    EXPECT_TRUE(s.Pos.empty());
    EXPECT_TRUE(s.SeriesEnd.empty());
}

TEST(FixPatternTest, SmallObjectsAndWordArraysGoThroughTheRule) {
    // The whole alphabet, its letters and an array of 99 words are all below the limit.
    Lcg rng;
    auto alphabet = BuildAlphabet(rng);
    auto words = std::unique_ptr<Word[]>(new Word[99]);
    EXPECT_EQ(words[98].Count, -9999);
    void* p = FixAllocate(kFixAllocLimit - 1);
    EXPECT_NE(p, nullptr);
    FixRelease(p);
}

TEST(FixPatternDeathTest, RequestOfSixtyFourKibibytesStopsTheProgram) {
    EXPECT_DEATH(FixAllocate(kFixAllocLimit), "16-bit limit");
    EXPECT_DEATH((void)std::unique_ptr<Word[]>(new Word[3000]), "16-bit limit");
}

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
