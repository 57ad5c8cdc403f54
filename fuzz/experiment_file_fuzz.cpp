// A saved experiment, as File > Open Experiment reads it with the standard letters. A file is
// either refused with ExperimentFileError or read into a run the panes can draw, which saved again
// reads back as the same document.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/alphabet.h"
#include "core/lcg.h"
#include "fuzz/fuzz_support.h"
#include "formats/experiment_file.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/summary_picture.h"
#include "ui/paint/svg_surface.h"

namespace {

using namespace quorvane;

const Alphabet& StandardLetters() {
    static const std::unique_ptr<Alphabet> alphabet = [] {
        Lcg rng;
        return BuildAlphabet(rng);
    }();
    return *alphabet;
}

// What the results and summary panes draw of an opened experiment.
void Paint(const CompletedRun& run) {
    SvgSurface results(800, 600);
    PaintResults(results, run.Task);
    SvgSurface summary(800, 600);
    PaintSummary(summary, run.Task);
    PaintRunFacts(summary, run);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::UseSmallBudget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::shared_ptr<CompletedRun> run;
    try {
        run = ReadExperimentDocument(fuzz::Text(data, size), StandardLetters());
    } catch (const ExperimentFileError&) {
        return 0;
    }
    Paint(*run);
    const std::string saved = ExperimentDocument(*run).dump();
    std::shared_ptr<CompletedRun> again;
    try {
        again = ReadExperimentDocument(saved, StandardLetters());
    } catch (const ExperimentFileError& e) {
        fuzz::Fault(std::string("an opened experiment, saved again, is refused: ") + e.what());
    }
    if (ExperimentDocument(*again).dump() != saved) {
        fuzz::Fault("an opened experiment, saved and opened again, is another document");
    }
    return 0;
}
