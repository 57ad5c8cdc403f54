#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/alphabet.h"

namespace quorvane {

/** Why a letter file was refused; what() is the one line to show, naming the line when there is one. */
class LetterFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/**
 * The letters of a text or CSV file, letter 1 first: one letter per line, its integer samples
 * separated by commas, semicolons, blanks or tabs. Blank lines and lines starting with '#' are
 * skipped, and so is a byte order mark. Every letter has the same number of samples, from
 * kFewestLetterSamples to kMostLetterSamples, each within 32 bits, and there are 1 to
 * kMostOwnLetters letters; anything else is refused with the line it is on.
 */
std::vector<std::vector<int32_t>> ParseLetterText(const std::string& text);

/**
 * The takes of each letter of a file that gives them: a line "# letter" opens the next letter, and
 * every line of samples after it is one take of that letter (takes may differ in length, each of
 * kFewestLetterSamples to kMostLetterSamples samples). Empty when the file has no such line: then
 * every line is a letter, as ParseLetterText reads it.
 */
std::vector<std::vector<std::vector<int32_t>>> ParseLetterTakes(const std::string& text);

/** `alphabet`'s letters in the form ParseLetterText reads, with a comment line naming their count and length. */
std::string LetterFileText(const Alphabet& alphabet);

}  // namespace quorvane
