/*
 * Reads letters, given as lines of whole-number samples, from text and writes an alphabet back in
 * the same form. ParseLetterText takes each line of samples as a letter; ParseLetterTakes groups
 * such lines under "# letter" headers and returns nothing when there is no header, which tells its
 * caller to read the file the first way. Both walk the text by offsets, strip leading separators
 * and hand each line to ReadLetter, with a line number counted from 1 for refusals.
 */
#include "formats/letter_file.h"

#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "core/input_error.h"
#include "core/quoted_field.h"
#include "io/numbers.h"

namespace quorvane {
namespace {

// A carriage return counts as a separator, so lines ending in CR LF need no handling of their own.
bool IsSeparator(char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r';
}

[[noreturn]] void Refuse(int64_t line, const std::string& problem) {
    throw LetterFileError("Line " + std::to_string(line) + ": " + problem + ".");
}

// The samples of one line; `line` numbers it for a refusal.
std::vector<int32_t> ReadLetter(std::string_view text, int64_t line) {
    // A run of separators counts as one, so "1,,2" gives two samples and not an empty field
    // between them.
    std::vector<int32_t> samples;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        // Only separators were left: "1, 2, " stops here with two samples.
        if (i == start) break;
        const std::string_view field = text.substr(start, i - start);
        IntegerProblem problem = IntegerProblem::None;
        const std::optional<int64_t> v = ParseInteger(field, problem);
        if (!v) {
            Refuse(line,
                   QuotedField(field) + (problem == IntegerProblem::TooLarge ? " is beyond the 32-bit range of a sample"
                                                                             : " is not a whole number"));
        }
        // The parsed value has 64 bits, and the cast below would silently change one such as
        // 3000000000.
        if (*v < kInt32Min || *v > kInt32Max)
            Refuse(line, QuotedField(field) + " is beyond the 32-bit range of a sample");
        // Tested before the push, so a very long line is refused without its samples piling up
        // beyond the limit.
        if (samples.size() >= static_cast<std::size_t>(kMostLetterSamples)) {
            Refuse(line, "a letter holds at most " + std::to_string(kMostLetterSamples) + " samples");
        }
        samples.push_back(static_cast<int32_t>(*v));
    }
    return samples;
}

}  // namespace

std::vector<std::vector<int32_t>> ParseLetterText(const std::string& text) {
    // A zero byte marks binary data, which has no meaningful lines, so this refusal names none.
    if (text.find('\0') != std::string::npos) throw LetterFileError("This is not a text file of letters.");
    std::vector<std::vector<int32_t>> letters;
    // Editors on some systems begin a UTF-8 file with a byte order mark; it belongs to no sample.
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // The test is <= because start becomes size + 1 after the last line. A text ending in a new
    // line yields one more, empty line, which is skipped. Skipped lines are numbered too, so a
    // refusal matches what an editor shows.
    for (int64_t number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        while (!line.empty() && IsSeparator(line.front())) line.remove_prefix(1);
        // The blanks are stripped first, so an indented '#' also starts a comment.
        if (line.empty() || line.front() == '#') continue;
        std::vector<int32_t> letter = ReadLetter(line, number);
        if (letter.size() < static_cast<std::size_t>(kFewestLetterSamples)) {
            Refuse(number, "a letter needs at least " + std::to_string(kFewestLetterSamples) + " samples");
        }
        // The first letter accepted sets the length for the others.
        if (!letters.empty() && letter.size() != letters.front().size()) {
            Refuse(number, "this letter has " + std::to_string(letter.size()) + " samples, but the first has " +
                               std::to_string(letters.front().size()) + "; all letters must be of one length");
        }
        if (letters.size() >= static_cast<std::size_t>(kMostOwnLetters)) {
            Refuse(number, "a file holds at most " + std::to_string(kMostOwnLetters) + " letters");
        }
        // With all lengths equal, the product is the total including this letter: three letters of
        // 100 held and a fourth arriving make 4 * 100 = 400.
        if ((letters.size() + 1) * letter.size() > static_cast<std::size_t>(kMostLetterSamplesInAll)) {
            Refuse(number, "the letters hold at most " + std::to_string(kMostLetterSamplesInAll) + " samples in all");
        }
        letters.push_back(std::move(letter));
    }
    if (letters.empty()) throw LetterFileError("The file holds no letters.");
    return letters;
}

namespace {

// A line "# letter" (any case, blanks around) opens the takes of the next letter.
bool IsLetterHeader(std::string_view line) {
    // Callers have already stripped the blanks before '#'. "#LETTER" and "# Letter " open a
    // letter, while "# letter 1" leaves eight characters and stays a plain comment.
    if (!line.starts_with('#')) return false;
    line.remove_prefix(1);
    while (!line.empty() && IsSeparator(line.front())) line.remove_prefix(1);
    while (!line.empty() && (IsSeparator(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    if (line.size() != 6) return false;
    for (std::size_t i = 0; i < 6; ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != "letter"[i]) return false;
    }
    return true;
}

}  // namespace

// Works in two passes: the first only looks for a header and stops at one, the second collects the
// takes. Lines are cut the same way in both, so a header seen by the first is met again by the
// second.
std::vector<std::vector<std::vector<int32_t>>> ParseLetterTakes(const std::string& text) {
    if (text.find('\0') != std::string::npos) throw LetterFileError("This is not a text file of letters.");
    std::vector<std::vector<std::vector<int32_t>>> letters;
    const std::size_t first = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // Without a header anywhere every line is a letter of its own, as always.
    bool headed = false;
    for (std::size_t at = first; at <= text.size() && !headed;) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        while (!line.empty() && IsSeparator(line.front())) line.remove_prefix(1);
        headed = IsLetterHeader(line);
        at = end + 1;
    }
    if (!headed) return {};
    std::size_t start = first;
    // Takes may differ in length, so the total is summed take by take and not multiplied out.
    int64_t samples = 0;
    for (int64_t number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        while (!line.empty() && IsSeparator(line.front())) line.remove_prefix(1);
        if (IsLetterHeader(line)) {
            // A letter without takes is noticed only when the next header arrives; the check after
            // the loop covers the last letter.
            if (!letters.empty() && letters.back().empty()) Refuse(number, "the letter before has no take");
            if (letters.size() >= static_cast<std::size_t>(kMostOwnLetters)) {
                Refuse(number, "a file holds at most " + std::to_string(kMostOwnLetters) + " letters");
            }
            letters.emplace_back();
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        // Samples before the first header belong to no letter.
        if (letters.empty()) Refuse(number, "a take must follow a \"# letter\" line");
        std::vector<int32_t> take = ReadLetter(line, number);
        if (take.size() < static_cast<std::size_t>(kFewestLetterSamples)) {
            Refuse(number, "a letter needs at least " + std::to_string(kFewestLetterSamples) + " samples");
        }
        samples += static_cast<int64_t>(take.size());
        if (samples > kMostLetterSamplesInAll) {
            Refuse(number, "the letters hold at most " + std::to_string(kMostLetterSamplesInAll) + " samples in all");
        }
        letters.back().push_back(std::move(take));
    }
    // back() has an element here, because the header found in the first pass has added at least
    // one letter.
    if (letters.back().empty()) throw LetterFileError("The last letter has no take.");
    return letters;
}

std::string LetterFileText(const Alphabet& alphabet) {
    // A number follows the '#', so IsLetterHeader does not take this line for a header and
    // ParseLetterText skips it as a comment.
    std::string text = "# " + std::to_string(alphabet.LetterCount) + " letters of " +
                       std::to_string(alphabet.LetterLength) + " samples, letter 1 first\n";
    // Letters count from 1 and samples from 0. The order of the lines is all that numbers the
    // letters on reading back.
    for (int32_t letter = 1; letter <= alphabet.LetterCount; ++letter) {
        for (int32_t i = 0; i < alphabet.LetterLength; ++i) {
            if (i > 0) text.push_back(',');
            text += std::to_string(alphabet.Sample(letter, i));
        }
        text.push_back('\n');
    }
    return text;
}

}  // namespace quorvane
