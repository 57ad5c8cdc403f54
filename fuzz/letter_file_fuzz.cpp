// A letter file, as File > Open Letters and `divide --letters` read it: either refused with the
// reader's own error, or letters within their bounds that read back unchanged through the form
// Save Letters writes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/alphabet.h"
#include "formats/letter_file.h"
#include "formats/run_document.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace quorvane;
    std::vector<std::vector<int32_t>> letters;
    try {
        letters = ParseLetterText(fuzz::Text(data, size));
    } catch (const LetterFileError& e) {
        const std::string said = e.what();
        if (said.empty() || said.find('\n') != std::string::npos) fuzz::Fault("a refusal is not one line: " + said);
        return 0;
    }
    if (const std::string problem = CheckOwnLetters(letters); !problem.empty()) {
        fuzz::Fault("letters out of their bounds were accepted: " + problem);
    }
    if (ParseLetterText(LetterFileText(*OwnAlphabet(letters))) != letters) {
        fuzz::Fault("the letters written read back otherwise");
    }
    return 0;
}
