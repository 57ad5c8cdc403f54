#include "run/priced_certainty.h"

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "core/input_error.h"
#include "run/admission.h"
#include "run/memory_price.h"

namespace quorvane {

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

PricedCertaintyResult PricedCertainty(const SeriesTask& task, bool knownCount, std::optional<int64_t> cost,
                                      uint64_t budgetBytes, DivisionProgress* progress) {
    PricedCertaintyResult out;
    if (!cost) {
        return out;
    }
    const MemoryPrice memory = PriceCertainty(task, knownCount, kDefaultCertaintyCounts, budgetBytes);
    if (!memory.Fits()) {
        out.Note = "No certainty: it needs about " + Mebibytes(memory.NeededBytes) + " of memory, at most " +
                   Mebibytes(memory.BudgetBytes) + " may be used.";
        return out;
    }
    const CountWorkPrice work = PriceCountWork(task, task.Estimation.FragCount, kDefaultCertaintyCounts);
    std::optional<int32_t> counts = kDefaultCertaintyCounts;
    if (!work.Fits()) {
        char text[256];
        std::snprintf(text, sizeof text, "Other counts not priced: %.0Lf cells of work, at most %lld allowed.",
                      work.Cells, static_cast<long long>(kMostCountCells));
        out.Note = text;
        counts.reset();
    }
    try {
        out.Figures = ComputeCertainty(task, knownCount, *cost, counts, progress);
        out.Figures->Summary = std::make_shared<const ProfileExtremes>(out.Figures->Profile);
        out.Figures->ResidualNoise = ResidualSigma(task);
    } catch (const std::bad_alloc&) {
        out.Note = "No certainty: its tables did not fit in memory.";
    }
    return out;
}

PricedCertaintyResult CertaintyToShow(const SeriesTask& task, bool knownCount, std::optional<int64_t> cost,
                                      CertaintyChoice choice, uint64_t budgetBytes, DivisionProgress* progress,
                                      std::optional<Certainty> given) {
    PricedCertaintyResult certainty;
    if (given) {
        certainty.Figures = std::move(given);
    } else if (WantsCertainty(choice, task.N)) {
        certainty = PricedCertainty(task, knownCount, cost, budgetBytes, progress);
    }
    return certainty;
}

void KeepCertainty(CompletedRun& record, PricedCertaintyResult certainty) {
    record.Certainty = std::move(certainty.Figures);
    record.CertaintyNote = std::move(certainty.Note);
}

}  // namespace quorvane
