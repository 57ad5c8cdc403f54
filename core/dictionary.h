#pragma once

#include <array>
#include <cstdint>

#include "core/lcg.h"

namespace quorvane {

/**
 * The user's words: slots 1..WordCount hold words of letters 1..21, at positions 1..Length.
 * Slot 0 is never filled. Capacity is 99 words of 99 letters; a letter or a word beyond it is
 * ignored and changes nothing.
 */
class Dictionary {
public:
    static constexpr int32_t kSlots = 100;
    static constexpr int32_t kPositions = 100;
    static constexpr int32_t kMaxWords = kSlots - 1;
    static constexpr int32_t kMaxLetters = kPositions - 1;
    static constexpr int32_t kNoMinimum = 2147483647;

    struct WordSlot {
        int32_t Length = 0;
        std::array<int32_t, kPositions> Letters{};
    };

    int32_t WordCount = 0;
    int32_t WordOpen = 0;
    int32_t MaxWordLength = 0;
    int32_t MinWordLength = kNoMinimum;
    std::array<WordSlot, kSlots> Slots{};

    void Reset();
    /** Extends the open word or starts a new one; closeWord (Shift) closes it after the letter. */
    void AppendLetter(int32_t letter, bool closeWord);
    /** Removes the last letter of word 1, whatever WordCount is. */
    void RemoveLastLetter();
    void RemoveLastWord();
    /**
     * Backspace while typing: removes the last letter of the last word, the one the next letter
     * extends. Word 1 shortens as RemoveLastLetter shortens it and stays; a later word left empty is
     * dropped. The last word is open afterwards, so typing goes on where the letter was taken.
     */
    void EraseLastLetter();
    /** Drops every word, as RemoveLastWord does one by one. */
    void RemoveAllWords();
    void ReopenLastWord() { WordOpen = 1; }
    /**
     * Word 1 becomes `length` random letters (at most 99 are kept) of 1..letterCount (at least 1);
     * the bounds are left alone.
     */
    void SetRandomFirstWord(int32_t length, Lcg& rng, int32_t letterCount = 21);
    /** Positions 1..length of word 1 get new random letters of 1..letterCount; its Length is left alone. */
    void RefillFirstWord(int32_t length, Lcg& rng, int32_t letterCount = 21);
    /** Closes the open word; MinWordLength becomes at most the last word's length. */
    void CloseForRun();

    const WordSlot& WordAt(int32_t i) const { return Slots[static_cast<std::size_t>(i)]; }
};

}  // namespace quorvane
