/*
 * Decides whether a finished run gets certainty figures, and prices them before any table is
 * built. CertaintyToShow takes figures the run already has, or asks WantsCertainty and then
 * PricedCertainty. There a memory refusal ends the work with a note, while a refusal on work drops
 * just the cost by count. KeepCertainty moves the outcome into the run's record.
 */
#include "run/priced_certainty.h"

#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/input_error.h"
#include "run/admission.h"
#include "run/memory_price.h"

namespace quorvane {

// ByLength leaves the switch for the length test, whose limit is inclusive: 1,000,000 samples get
// a certainty, 1,000,001 do not.
bool WantsCertainty(CertaintyChoice choice, int64_t n) {
    switch (choice) {
        case CertaintyChoice::Always:
            return true;
        case CertaintyChoice::Never:
            return false;
        case CertaintyChoice::ByLength:
            break;
    }
    return n <= kLongestCertainByDefault;
}

// The pointers refer to what `run` holds, so the record must outlive the result and keep both
// values in place. If either is missing, both pointers are null.
ReadWord ReadWordOf(const CompletedRun& run) {
    return run.Recognize && run.Recognized ? ReadWord{&*run.Recognize, &*run.Recognized} : ReadWord{};
}

PricedCertaintyResult PricedCertainty(const SeriesTask& task, bool knownCount, std::optional<int64_t> cost,
                                      uint64_t budgetBytes, DivisionProgress* progress, ReadWord word) {
    PricedCertaintyResult out;
    if (!cost || !task.Alphabet) {
        return out;
    }
    const DivisionGeometry geometry = GeometryOf(task);
    std::vector<int32_t> letters;
    // CheckOpenWord also fills `letters`, which the pricing and the recognition below use. A word
    // it refuses yields neither figures nor a note.
    if (word.Open != nullptr && word.Read != nullptr &&
        !CheckOpenWord(*word.Open, task.Alphabet->LetterCount, letters).empty()) {
        return out;
    }
    const int64_t allowed = static_cast<int64_t>(letters.size());
    const bool read = word.Open != nullptr && word.Read != nullptr;
    const MemoryPrice memory = read ? PriceRecognizedCertainty(geometry, *word.Open, allowed, knownCount, budgetBytes)
                                    : PriceCertainty(task, knownCount, kDefaultCertaintyCounts, budgetBytes);
    if (!memory.Fits()) {
        out.Note = "No certainty: it needs about " + Mebibytes(memory.NeededBytes) + " of memory, at most " +
                   Mebibytes(memory.BudgetBytes) + " may be used.";
        return out;
    }
    const CountWorkPrice work = read ? PriceRecognizedCountWork(geometry, *word.Open, allowed,
                                                                task.Estimation.FragCount, kDefaultCertaintyCounts)
                                     : PriceCountWork(task, task.Estimation.FragCount, kDefaultCertaintyCounts);
    // An empty `counts` asks for the certainty without its cost by count, so after the reset below
    // the figures are still computed, and the note explains the part left out.
    std::optional<int32_t> counts = kDefaultCertaintyCounts;
    if (!work.Fits()) {
        char text[256];
        std::snprintf(text, sizeof text, "Other counts not priced: %.0Lf cells of work, at most %lld allowed.",
                      work.Cells, static_cast<long long>(kMostCountCells));
        out.Note = text;
        counts.reset();
    }
    // A price within the budget does not guarantee that allocation succeeds, so bad_alloc becomes
    // a note, replacing one about the counts. A cancellation by `progress` still reaches the
    // caller.
    try {
        out.Figures = read ? RecognizeCertainty(task, knownCount, *word.Open, letters, *word.Read, counts, progress)
                           : ComputeCertainty(task, knownCount, *cost, counts, progress);
        // The summary is drawn from the profile just stored, so it must follow the computation.
        out.Figures->Summary = std::make_shared<const ProfileExtremes>(out.Figures->Profile);
        out.Figures->ResidualNoise = ResidualSigma(task);
    } catch (const std::bad_alloc&) {
        out.Note = "No certainty: its tables did not fit in memory.";
    }
    return out;
}

PricedCertaintyResult CertaintyToShow(const SeriesTask& task, bool knownCount, std::optional<int64_t> cost,
                                      CertaintyChoice choice, uint64_t budgetBytes, DivisionProgress* progress,
                                      std::optional<Certainty> given, ReadWord word) {
    PricedCertaintyResult certainty;
    // Figures already worked out win over `choice`, even when it is Never, and nothing is priced
    // again.
    if (given) {
        certainty.Figures = std::move(given);
    } else if (WantsCertainty(choice, task.N)) {
        certainty = PricedCertainty(task, knownCount, cost, budgetBytes, progress, word);
    }
    return certainty;
}

// Both fields are overwritten, so a note from an earlier certainty cannot stay beside new figures.
void KeepCertainty(CompletedRun& record, PricedCertaintyResult certainty) {
    record.Certainty = std::move(certainty.Figures);
    record.CertaintyNote = std::move(certainty.Note);
}

}  // namespace quorvane
