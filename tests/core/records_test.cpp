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
    // Two different negative counts tell a never-filled word from a destroyed one; Fill(n)
    // allocates n + 1 items.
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

// The most words an array may hold: its elements and the count the array keeps before them (the
// platform's array cookie, one size_t for a class with a destructor) stay below the limit.
std::size_t MostWordsInAnArray() {
    return (kFixAllocLimit - 1 - sizeof(std::size_t)) / sizeof(Word);
}

TEST(FixPatternTest, TheLimitLetsThroughEverythingBelowIt) {
    // The whole alphabet and its letters go through the rule and stay below it.
    Lcg rng;
    auto alphabet = BuildAlphabet(rng);
    ASSERT_NE(alphabet, nullptr);
    const std::size_t most = MostWordsInAnArray();
    auto words = std::unique_ptr<Word[]>(new Word[most]);
    EXPECT_EQ(words[most - 1].Count, kWordFresh);
    void* p = FixAllocate(kFixAllocLimit - 1);
    EXPECT_NE(p, nullptr);
    FixRelease(p);
}

TEST(FixPatternDeathTest, RequestOfSixtyFourKibibytesStopsTheProgram) {
    EXPECT_DEATH(FixAllocate(kFixAllocLimit), "16-bit limit");
    // One word more than the largest array admitted: the array's new goes through the rule too.
    EXPECT_DEATH((void)std::unique_ptr<Word[]>(new Word[MostWordsInAnArray() + 1]), "16-bit limit");
}

}  // namespace
}  // namespace quorvane
