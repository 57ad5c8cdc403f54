/*
 * Edits the user's word list as letters are typed, erased or drawn at random. WordOpen decides
 * whether the next letter extends the last word or starts another, and the length bounds are
 * updated along the way. Dropping a word recomputes both bounds from the words left.
 */
#include "core/dictionary.h"

#include <algorithm>

namespace quorvane {
namespace {

int32_t ClampLetters(int32_t length) {
    return std::clamp(length, 0, Dictionary::kMaxLetters);
}

}  // namespace

void Dictionary::Reset() {
    *this = Dictionary{};
}

void Dictionary::AppendLetter(int32_t letter, bool closeWord) {
    if (WordOpen == 0) {
        // Tested before anything is written, so a full dictionary keeps its state and WordOpen
        // stays 0.
        if (WordCount >= kMaxWords) {
            return;
        }
        WordOpen = 1;
        ++WordCount;
        WordSlot& slot = Slots[static_cast<std::size_t>(WordCount)];
        slot.Length = 1;
        slot.Letters[1] = letter;
    } else {
        WordSlot& slot = Slots[static_cast<std::size_t>(WordCount)];
        // Returns before closeWord is looked at, so a full word stays open.
        if (slot.Length >= kMaxLetters) {
            return;
        }
        ++slot.Length;
        slot.Letters[static_cast<std::size_t>(slot.Length)] = letter;
    }
    const int32_t n = Slots[static_cast<std::size_t>(WordCount)].Length;
    // The maximum follows each letter, but the minimum waits for the close, or every word would
    // pull it to 1 with its first letter. Letter 4, then letter 9 with closeWord, moves the
    // maximum to 1 and 2 and offers 2 as the minimum.
    MaxWordLength = std::max(MaxWordLength, n);
    if (closeWord) {
        MinWordLength = std::min(MinWordLength, n);
        WordOpen = 0;
    }
}

void Dictionary::RemoveLastLetter() {
    WordSlot& slot = Slots[1];
    if (slot.Length == 0) {
        return;
    }
    slot.Letters[static_cast<std::size_t>(slot.Length)] = 0;
    --slot.Length;
}

void Dictionary::RemoveLastWord() {
    if (WordCount < 1) {
        return;
    }
    WordOpen = 0;
    // Only the length is cleared. Old letters may remain beyond it, and AppendLetter overwrites
    // each position before counting it.
    Slots[static_cast<std::size_t>(WordCount)].Length = 0;
    --WordCount;
    if (WordCount == 0) {
        MaxWordLength = 0;
        MinWordLength = kNoMinimum;
        return;
    }
    MaxWordLength = 0;
    MinWordLength = kNoMinimum;
    for (int32_t i = 1; i <= WordCount; ++i) {
        MaxWordLength = std::max(MaxWordLength, WordAt(i).Length);
        MinWordLength = std::min(MinWordLength, WordAt(i).Length);
    }
}

void Dictionary::EraseLastLetter() {
    if (WordCount < 1) {
        return;
    }
    // Word 1 may shrink to length 0 and still count as a word; the next letter then becomes its
    // first.
    if (WordCount == 1) {
        RemoveLastLetter();
    } else if (WordSlot& slot = Slots[static_cast<std::size_t>(WordCount)]; slot.Length > 1) {
        slot.Letters[static_cast<std::size_t>(slot.Length)] = 0;
        --slot.Length;
    } else {
        RemoveLastWord();
    }
    // After a one-letter word was dropped, this reopens the word before it, so typing extends that
    // one.
    WordOpen = 1;
}

void Dictionary::RemoveAllWords() {
    while (WordCount > 0) {
        RemoveLastWord();
    }
}

void Dictionary::SetRandomFirstWord(int32_t length, Lcg& rng, int32_t letterCount) {
    WordCount = 1;
    Slots[1].Length = ClampLetters(length);
    RefillFirstWord(length, rng, letterCount);
}

void Dictionary::RefillFirstWord(int32_t length, Lcg& rng, int32_t letterCount) {
    const int32_t n = ClampLetters(length);
    // Keeps the modulo below from dividing by zero; a count of 1 makes every letter 1.
    const int32_t count = letterCount < 1 ? 1 : letterCount;
    for (int32_t j = 1; j <= n; ++j) {
        Slots[1].Letters[static_cast<std::size_t>(j)] = rng.Next() % count + 1;
    }
}

void Dictionary::CloseForRun() {
    WordOpen = 0;
    MinWordLength = std::min(MinWordLength, WordAt(WordCount).Length);
}

}  // namespace quorvane
