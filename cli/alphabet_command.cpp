#include "cli/commands.h"
#include "core/alphabet.h"
#include "core/lcg.h"

namespace quorvane::cli {

OutJson AlphabetCommand() {
    // A generator at its start state: letters 16..21 come out as at every start of the program.
    Lcg rng;
    const std::unique_ptr<Alphabet> alphabet = BuildAlphabet(rng);
    OutJson letters = OutJson::array();
    for (int32_t letter = 1; letter <= alphabet->LetterCount; ++letter) {
        letters.push_back(SamplesJson(*alphabet->Shapes[static_cast<std::size_t>(letter)]));
    }
    OutJson doc = OutJson::object();
    doc["letters"] = std::move(letters);
    return doc;
}

}  // namespace quorvane::cli
