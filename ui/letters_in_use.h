#pragma once

#include <memory>

#include "core/alphabet.h"

namespace quorvane {

class ProgramState;

/**
 * Makes `alphabet` the letters in use: words spelled in the old letters are dropped (they name
 * other shapes, or none, in the new ones), the task's FragLen follows the letters, and the panel
 * offers the presets only for letters of their 20 samples. The windows hear of it by the state's
 * signals.
 */
void UseLetters(ProgramState& state, std::unique_ptr<Alphabet> alphabet);

/**
 * Makes `alphabet`, the letters in use with more of the same length after them, the letters in
 * use: the words, the pattern and whether a word is open stay, as every letter they name is still
 * there with its shape.
 */
void AddLetter(ProgramState& state, std::unique_ptr<Alphabet> alphabet);

}  // namespace quorvane
