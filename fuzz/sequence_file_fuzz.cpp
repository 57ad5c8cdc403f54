// A sequence file and a truth file, as File > Divide Sequence reads them: the piece of the input
// before its first NUL byte is the samples' text, the piece after it (when there is one) the true
// arrangement's CSV. Each parser either refuses with its own error or gives what it read back
// unchanged through the form the program writes; what both accept is divided as the window does,
// with the standard letters and a fresh program's bounds.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/series_task.h"
#include "fuzz/fuzz_support.h"
#include "run/completed_run.h"
#include "run/divide_request.h"
#include "io/json/json_input.h"
#include "formats/sequence_file.h"
#include "run/memory_price.h"

namespace {

using namespace quorvane;

void CheckSamplesReadBack(const std::vector<int32_t>& samples) {
    std::string text;
    for (const int32_t v : samples) {
        text += std::to_string(v) + "\n";
    }
    if (ParseSequenceText(text) != samples) {
        fuzz::Fault("the samples written one a line read back otherwise");
    }
}

void CheckArrangementReadsBack(const Arrangement& truth) {
    CompletedRun run;
    SeriesSignal& e = run.Task.Estimation;
    e.FragCount = static_cast<int32_t>(truth.Positions.size());
    e.Pos.assign(1, 0);
    e.Pos.insert(e.Pos.end(), truth.Positions.begin(), truth.Positions.end());
    e.SeriesEnd.assign(1, 0);
    e.SeriesEnd.insert(e.SeriesEnd.end(), truth.SeriesEnds.begin(), truth.SeriesEnds.end());
    if (ParseArrangementCsv(EstimationCsv(run)) != truth) {
        fuzz::Fault("the arrangement written as Export Estimation does reads back otherwise");
    }
}

// The request File > Divide Sequence makes for a fresh program whose word 1 is (4, 9).
DivideRequest WindowRequest(std::vector<int32_t> samples, const std::optional<Arrangement>& truth) {
    SeriesTask fresh;
    fresh.SetGeometry(200, kPresetTMin, kPresetTMax, kPresetFragLen);
    DivideRequest request;
    request.N = static_cast<int32_t>(samples.size());
    request.Observable = std::move(samples);
    request.FragLen = kPresetFragLen;
    request.TMin = fresh.TMin;
    request.TMax = fresh.TMax;
    request.AMid = fresh.AMid;
    request.BMid = fresh.BMid;
    request.BMax = request.N - kPresetFragLen;
    request.StandardAlphabet = true;
    request.Pattern = {4, 9};
    request.Truth = truth;
    // With a truth the window offers its count as the known one.
    request.Known = truth.has_value();
    request.Fragments = truth ? static_cast<int32_t>(truth->Positions.size()) : 0;
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::UseSmallBudget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    try {
        ParseSequenceText(text);
    } catch (const SequenceFileError&) {
    }
    const std::vector<std::string> pieces = fuzz::Pieces(text);
    std::vector<int32_t> samples;
    std::optional<Arrangement> truth;
    try {
        samples = ParseSequenceText(pieces[0]);
        CheckSamplesReadBack(samples);
        if (pieces.size() > 1) {
            truth = ParseArrangementCsv(pieces[1]);
            CheckArrangementReadsBack(*truth);
        }
    } catch (const SequenceFileError&) {
        return 0;
    }
    if (samples.size() <= static_cast<std::size_t>(kPresetFragLen)) {
        return 0;  // the window refuses a file this short before it divides
    }
    try {
        std::ostringstream diag;
        ExecuteDivide(WindowRequest(std::move(samples), truth), diag, MemoryBudgetFromEnvironment());
    } catch (const InputError&) {
    }
    return 0;
}
