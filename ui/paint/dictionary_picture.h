#pragma once

#include <cstdint>

#include "core/alphabet.h"
#include "core/dictionary.h"
#include "ui/paint/surface.h"

namespace quorvane {

/** Logical width of the dictionary pane: whole groups of five 200-unit cells for the longest word. */
int DictionaryWindowWidth(int32_t maxWordLength);

/** Logical window DictionaryWindowWidth x 300 over the client area, y upward from the bottom edge. */
void SetDictionaryMapping(Surface& surface, int32_t maxWordLength);

/** White background, then every word letter by letter; only word 1 falls inside the window. */
void PaintDictionary(Surface& surface, const Dictionary& dictionary, const Alphabet& alphabet);

}  // namespace quorvane
