#include "ui/paint/dictionary_picture.h"

#include "ui/paint/plot_letter.h"

namespace quorvane {

namespace {
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 300;
constexpr int kLettersPerGroup = 5;
constexpr int kGroupWidth = kLettersPerGroup * kCellWidth;
}  // namespace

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
    for (int32_t i = 1; i <= dictionary.WordCount && i <= Dictionary::kMaxWords; ++i) {
        const Dictionary::WordSlot& word = dictionary.WordAt(i);
        for (int32_t j = 1; j <= word.Length && j <= Dictionary::kMaxLetters; ++j) {
            PlotLetter(surface, alphabet, word.Letters[static_cast<std::size_t>(j)], (j - 1) * kCellWidth,
                       (i - 1) * kCellHeight, j * kCellWidth, i * kCellHeight, 0, PenStyle::Solid, 1, 0, 0, 0);
        }
    }
}

}  // namespace quorvane
