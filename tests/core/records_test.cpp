/*
 * Covers the life of a Word record and the allocation limit that Word arrays and raw FixAllocate
 * requests share. A request below the limit succeeds; one at or above it ends the program with a
 * message.
 */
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
    // The limit itself is already refused, one byte more than the request that succeeds above.
    EXPECT_DEATH(FixAllocate(kFixAllocLimit), "16-bit limit");
    EXPECT_DEATH((void)std::unique_ptr<Word[]>(new Word[3000]), "16-bit limit");
}

}  // namespace
}  // namespace quorvane
