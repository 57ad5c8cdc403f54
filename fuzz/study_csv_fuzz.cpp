// A study's rows as merge and study --resume read them: the piece of the input before its first
// NUL byte is the study's request (the sidecar's "study"), the rest its CSV file, read as shard 0
// of 1. The reader either refuses with an InputError naming the line or gives whole trials, which
// written again as the study writes them read back as the same text.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "formats/study_document.h"
#include "io/json/json_input.h"
#include "study/study_request.h"
#include "formats/study_csv.h"

namespace {

using namespace quorvane;

std::string ReadAndWriteAgain(const std::string& csv, const StudyRequest& request, const StudyShard& shard) {
    std::istringstream in(csv);
    StudyCsvReader reader(in, "rows.csv", request, shard);
    std::string written = StudyCsvHeader(request);
    while (const std::optional<TrialRows> trial = reader.Next()) {
        written += StudyRowsCsv(*trial, request.RandomPattern());
    }
    if (reader.WholeBytes() > csv.size()) {
        fuzz::Fault("the reader counts more whole bytes than the file holds");
    }
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<std::string> pieces = fuzz::Pieces(fuzz::Text(data, size));
    StudyRequest request;
    try {
        request = ReadStudyRequest(ParseDocument(pieces[0]));
    } catch (const InputError&) {
        return 0;
    }
    const StudyShard shard;
    std::string written;
    try {
        written = ReadAndWriteAgain(pieces.size() > 1 ? pieces[1] : std::string(), request, shard);
    } catch (const InputError&) {
        return 0;
    }
    try {
        if (ReadAndWriteAgain(written, request, shard) != written) {
            fuzz::Fault("rows written as the study writes them read back otherwise");
        }
    } catch (const InputError& e) {
        fuzz::Fault(std::string("rows written as the study writes them are refused: ") + e.what());
    }
    return 0;
}
