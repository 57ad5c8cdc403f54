#include "cli/commands.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "formats/task_json.h"

namespace quorvane::cli {

OutJson AlphabetCommand() {
    // A generator at its start state: letters 16..21 come out as at every start of the program.
    Lcg rng;
    const std::unique_ptr<Alphabet> alphabet = BuildAlphabet(rng);
    OutJson doc = OutJson::object();
    doc["letters"] = LettersJson(*alphabet);
    return doc;
}

}  // namespace quorvane::cli
