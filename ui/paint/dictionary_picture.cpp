/*
 * Draws the Dictionary's first word across the pane, with a line of text over its lower edge when
 * there are more words. The mapping is one cell high and a whole number of five-letter groups
 * wide, so letters shrink in steps as the longest word grows. The line is painted last because its
 * white strip must cover the letters beneath it.
 */
#include "ui/paint/dictionary_picture.h"

#include <algorithm>
#include <cstdint>

#include "ui/paint/plot_letter.h"

namespace quorvane {

namespace {
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 300;
constexpr int kLettersPerGroup = 5;
constexpr int kGroupWidth = kLettersPerGroup * kCellWidth;
}  // namespace

std::string MoreWordsText(int32_t more) {
    return std::to_string(more) + (more == 1 ? " more word" : " more words") +
           " in the Dictionary: a pattern is a single word";
}

namespace {

/** The line under word 1, in logical units of the dictionary's mapping. */
void PaintMoreWords(Surface& surface, const Dictionary& dictionary) {
    const std::string text = MoreWordsText(dictionary.WordCount - 1);
    const int64_t w = std::max(surface.ClientWidth(), 1);
    const int64_t h = std::max(surface.ClientHeight(), 1);
    const int64_t logicalW = DictionaryWindowWidth(dictionary.MaxWordLength);
    // Pixels to logical units, rounded up so the strip covers the text whole.
    const int64_t textW = (int64_t{surface.TextWidth(text)} + 4) * logicalW / w + 1;
    const int64_t textH = (int64_t{surface.TextHeight()} + 2) * kCellHeight / h + 1;
    surface.FillRect(0, 0, static_cast<int>(std::min(textW, logicalW)),
                     static_cast<int>(std::min<int64_t>(textH, kCellHeight)), kWhite);
    surface.TextOut(static_cast<int>(2 * logicalW / w), static_cast<int>(std::min<int64_t>(textH, kCellHeight)), text);
}

}  // namespace

// Lengths 1 to 5 give 1000 units; length 6 gives (5 / 5 + 1) * 1000 = 2000.
int DictionaryWindowWidth(int32_t maxWordLength) {
    // Truncating division, so a length of 0 gives (-1) / 5 = 0 and one group.
    return ((maxWordLength - 1) / kLettersPerGroup + 1) * kGroupWidth;
}

void SetDictionaryMapping(Surface& surface, int32_t maxWordLength) {
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    surface.SetMapping(DictionaryWindowWidth(maxWordLength), kCellHeight, w, -h, 0, h);
}

void PaintDictionary(Surface& surface, const Dictionary& dictionary, const Alphabet& alphabet) {
    surface.FillClient(kWhite);
    SetDictionaryMapping(surface, dictionary.MaxWordLength);
    // Words and letters are counted from 1, and both loops also stop at the Dictionary's limits.
    // Word i spans (i - 1) * 300 to i * 300 upward, so word 2 starts at 300, the top of the mapped
    // window, and lies outside the view.
    for (int32_t i = 1; i <= dictionary.WordCount && i <= Dictionary::kMaxWords; ++i) {
        const Dictionary::WordSlot& word = dictionary.WordAt(i);
        for (int32_t j = 1; j <= word.Length && j <= Dictionary::kMaxLetters; ++j) {
            PlotLetter(surface, alphabet, word.Letters[static_cast<std::size_t>(j)], (j - 1) * kCellWidth,
                       (i - 1) * kCellHeight, j * kCellWidth, i * kCellHeight, 0, PenStyle::Solid, 1, 0, 0, 0);
        }
    }
    if (dictionary.WordCount > 1) {
        PaintMoreWords(surface, dictionary);
    }
}

}  // namespace quorvane
