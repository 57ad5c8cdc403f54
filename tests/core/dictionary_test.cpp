/*
 * Exercises Dictionary as a user's typing drives it: letters extend the open word until one
 * arrives with the closing flag, and the next letter then starts another word. Besides the
 * letters, the tests follow WordCount, WordOpen and the shortest and longest word lengths, because
 * each way of removing or adding words treats those bounds differently. Random filling, closing
 * before a run and the fixed capacity are covered too.
 */
#include "core/dictionary.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/lcg.h"

namespace quorvane {
namespace {

// Letters are stored from index 1, so the copy skips element 0.
std::vector<int32_t> Letters(const Dictionary& d, int32_t word) {
    const Dictionary::WordSlot& w = d.WordAt(word);
    return std::vector<int32_t>(w.Letters.begin() + 1, w.Letters.begin() + 1 + w.Length);
}

// Only the final letter carries the closing flag, so the word ends up closed; an empty list types
// nothing.
void Type(Dictionary& d, const std::vector<int32_t>& letters) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        d.AppendLetter(letters[i], i + 1 == letters.size());
    }
}

TEST(DictionaryTest, TypingOpensExtendsAndClosesWords) {
    Dictionary d;
    d.Reset();
    d.AppendLetter(7, false);
    d.AppendLetter(3, false);
    EXPECT_EQ(Letters(d, 1), (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(d.WordCount, 1);
    EXPECT_EQ(d.MaxWordLength, 2);
    // The maximum grows with each letter, but the minimum waits for a word to close and until then
    // holds the largest 32-bit value.
    EXPECT_EQ(d.MinWordLength, 2147483647);
    EXPECT_EQ(d.WordOpen, 1);

    d.AppendLetter(5, true);
    EXPECT_EQ(Letters(d, 1), (std::vector<int32_t>{7, 3, 5}));
    EXPECT_EQ(d.MaxWordLength, 3);
    EXPECT_EQ(d.MinWordLength, 3);
    EXPECT_EQ(d.WordOpen, 0);

    d.AppendLetter(1, false);
    EXPECT_EQ(d.WordCount, 2);
    EXPECT_EQ(Letters(d, 2), (std::vector<int32_t>{1}));
    EXPECT_EQ(d.MinWordLength, 3);
}

TEST(DictionaryTest, RemovingLetters) {
    Dictionary d;
    Type(d, {7, 3, 5});
    d.RemoveLastLetter();
    EXPECT_EQ(Letters(d, 1), (std::vector<int32_t>{7, 3}));
    // The word now has 2 letters, yet the maximum stays 3: removing a letter does not recompute
    // it.
    EXPECT_EQ(d.MaxWordLength, 3);
    d.RemoveLastLetter();
    d.RemoveLastLetter();
    const Dictionary emptied = d;
    // The word is already empty, so this fourth removal must change nothing.
    d.RemoveLastLetter();
    EXPECT_EQ(d.WordAt(1).Length, 0);
    EXPECT_EQ(d.WordCount, emptied.WordCount);
    EXPECT_EQ(d.MaxWordLength, emptied.MaxWordLength);
}

TEST(DictionaryTest, EraseLastLetterUndoesTypingWordByWord) {
    Dictionary d;
    Type(d, {7, 3});           // word 1, closed by its Shift click
    d.AppendLetter(9, false);  // the click that starts a second word nobody sees
    d.AppendLetter(4, false);
    ASSERT_EQ(d.WordCount, 2);
    const struct {
        int32_t words;
        std::vector<int32_t> first;
        std::vector<int32_t> last;
        int32_t maxLength;
    } steps[] = {
        {2, {7, 3}, {9}, 2},                     // the last word shortens
        {1, {7, 3}, {7, 3}, 2},                  // then goes, and the bounds follow
        {1, {7}, {7}, 2},                        // word 1 shortens as Unselect Last shortens it
        {1, {}, {}, 2},         {1, {}, {}, 2},  // and stays, empty
    };
    for (const auto& step : steps) {
        d.EraseLastLetter();
        EXPECT_EQ(d.WordCount, step.words);
        EXPECT_EQ(Letters(d, 1), step.first);
        EXPECT_EQ(Letters(d, d.WordCount), step.last);
        EXPECT_EQ(d.MaxWordLength, step.maxLength);
        // Word 1 was closed when typed, but erasing reopens it, which is why the 5 below lands
        // there and not in a new word.
        EXPECT_EQ(d.WordOpen, 1);
    }
    d.AppendLetter(5, false);
    EXPECT_EQ(d.WordCount, 1) << "typing goes on in word 1";
    EXPECT_EQ(Letters(d, 1), (std::vector<int32_t>{5}));

    Dictionary empty;
    // With no word to shorten, erasing neither creates nor opens one.
    empty.EraseLastLetter();
    EXPECT_EQ(empty.WordCount, 0);
    EXPECT_EQ(empty.WordOpen, 0);
}

TEST(DictionaryTest, RemoveAllWordsEmptiesTheDictionary) {
    Dictionary d;
    Type(d, {7, 3, 5});
    Type(d, {1});
    d.AppendLetter(2, false);
    d.RemoveAllWords();
    EXPECT_EQ(d.WordCount, 0);
    EXPECT_EQ(d.WordOpen, 0);
    EXPECT_EQ(d.MaxWordLength, 0);
    EXPECT_EQ(d.MinWordLength, Dictionary::kNoMinimum);
    d.AppendLetter(6, false);
    EXPECT_EQ(Letters(d, 1), (std::vector<int32_t>{6}));
}

TEST(DictionaryTest, RemovingWordsRecomputesTheBounds) {
    Dictionary d;
    Type(d, {1});
    d.RemoveLastWord();
    EXPECT_EQ(d.WordCount, 0);
    EXPECT_EQ(d.MaxWordLength, 0);
    EXPECT_EQ(d.MinWordLength, 2147483647);
    EXPECT_EQ(d.WordOpen, 0);
    d.RemoveLastWord();
    EXPECT_EQ(d.WordCount, 0);

    Type(d, {1, 2, 3, 4});
    Type(d, {5, 6});
    Type(d, {7, 8, 9, 10, 11, 12});
    // Lengths 4, 2 and 6 lose the 6, so the maximum must fall to 4 while the minimum stays 2.
    d.RemoveLastWord();
    EXPECT_EQ(d.WordCount, 2);
    EXPECT_EQ(d.MaxWordLength, 4);
    EXPECT_EQ(d.MinWordLength, 2);
}

TEST(DictionaryTest, RandomWordsLeaveTheBoundsAlone) {
    Dictionary d;
    Lcg rng;
    rng.Seed(1);
    d.SetRandomFirstWord(8, rng);
    EXPECT_EQ(d.WordCount, 1);
    EXPECT_EQ(d.WordAt(1).Length, 8);
    EXPECT_EQ(d.MaxWordLength, 0);
    EXPECT_EQ(d.MinWordLength, 2147483647);
    Lcg replay;
    replay.Seed(1);
    // Each letter takes one draw, in order, mapped to 1 to 21 by the remainder plus one.
    for (int32_t letter : Letters(d, 1)) {
        EXPECT_EQ(letter, replay.Next() % 21 + 1);
    }

    // Neither generator is reseeded, so the refill must continue with the ninth draw onwards.
    d.RefillFirstWord(8, rng);
    EXPECT_EQ(d.WordAt(1).Length, 8);
    for (int32_t letter : Letters(d, 1)) {
        EXPECT_EQ(letter, replay.Next() % 21 + 1);
    }
}

TEST(DictionaryTest, CloseForRunAndReopen) {
    Dictionary d;
    d.CloseForRun();
    // Closing with no words turns the "no minimum" value into 0.
    EXPECT_EQ(d.MinWordLength, 0);

    Dictionary typed;
    typed.AppendLetter(4, false);
    typed.AppendLetter(4, false);
    typed.CloseForRun();
    EXPECT_EQ(typed.WordOpen, 0);
    EXPECT_EQ(typed.MinWordLength, 2);
    // Without reopening, the next letter would start word 2, as after a closing letter.
    typed.ReopenLastWord();
    typed.AppendLetter(2, false);
    EXPECT_EQ(typed.WordCount, 1);
    EXPECT_EQ(Letters(typed, 1), (std::vector<int32_t>{4, 4, 2}));
}

TEST(DictionaryTest, CapacityOverflowIsIgnored) {
    Dictionary d;
    for (int i = 0; i < 120; ++i) {
        d.AppendLetter(i % 21 + 1, false);
    }
    // A word holds 99 letters; the other 21 are dropped and do not spill into word 2.
    EXPECT_EQ(d.WordAt(1).Length, 99);
    EXPECT_EQ(d.MaxWordLength, 99);
    EXPECT_EQ(d.WordAt(2).Length, 0);

    Dictionary many;
    for (int i = 0; i < 105; ++i) {
        many.AppendLetter(5, true);
    }
    // The dictionary holds 99 words, so the last 6 of 105 are ignored.
    EXPECT_EQ(many.WordCount, 99);
    EXPECT_EQ(many.WordAt(99).Length, 1);
    EXPECT_EQ(many.MinWordLength, 1);

    Lcg rng;
    Dictionary random;
    random.SetRandomFirstWord(500, rng);
    EXPECT_EQ(random.WordAt(1).Length, 99);
    EXPECT_EQ(random.WordAt(2).Length, 0);
}

}  // namespace
}  // namespace quorvane
