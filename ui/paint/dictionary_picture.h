#pragma once

#include <cstdint>
#include <string>

#include "core/alphabet.h"
#include "core/dictionary.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** Logical width of the dictionary pane: whole groups of five 200-unit cells for the longest word. */
int DictionaryWindowWidth(int32_t maxWordLength);

/** Logical window DictionaryWindowWidth x 300 over the client area, y upward from the bottom edge. */
void SetDictionaryMapping(Surface& surface, int32_t maxWordLength);

/**
 * White background, then every word letter by letter; only word 1 falls inside the window. When the
 * Dictionary holds more than one word, one line along the bottom edge says how many more there
 * are and that a pattern is a single word, on a white strip so the letters do not cross it.
 */
/** "1 more word in the Dictionary: a pattern is a single word" and its plural, for `more` > 0. */
std::string MoreWordsText(int32_t more);

void PaintDictionary(Surface& surface, const Dictionary& dictionary, const Alphabet& alphabet);

}  // namespace quorvane
