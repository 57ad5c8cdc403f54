/*
 * Puts a task in its starting state and turns prices or bounds that are refused into errors naming
 * a field. AcceptDialogGeometry gets a single verdict from AdmitBounds, passes its prices through
 * RequireFits and RequireWork, then looks at its messages, and stores the bounds last. The Require
 * functions return silently when the price fits, so callers can chain them.
 */
#include "run/task_setup.h"

#include <algorithm>
#include <cstdio>

#include "algorithms/params_check.h"
#include "core/alphabet.h"
#include "run/memory_price.h"
#include "run/presets.h"

namespace quorvane {
void MakeFreshTask(SeriesTask& task, Lcg& rng) {
    task.Alphabet = BuildAlphabet(rng);
    task.SetGeometry(200, kPresetTMin, kPresetTMax, kPresetFragLen);
}

void RequireFits(const std::string& field, const MemoryPrice& price) {
    if (price.Fits()) {
        return;
    }
    std::string hint;
    if (price.LargestLength > 0) {
        // Lengths are 32-bit elsewhere, so the hint never names more than 2147483647 samples. A
        // largest length of 0 gives no hint at all.
        hint = "; with this pattern at most " + std::to_string(std::min<int64_t>(price.LargestLength, kInt32Max)) +
               " samples fit";
    }
    FieldError(field, "would not fit in memory: " + std::to_string(price.Samples) + " samples need about " +
                          Mebibytes(price.NeededBytes) + ", at most " + Mebibytes(price.BudgetBytes) + " may be used" +
                          hint);
}

void RequireWork(const std::string& field, const WorkPrice& price) {
    if (price.Fits()) {
        return;
    }
    char products[64];
    // The price is a long double, for which std::to_string would add six decimals; snprintf also
    // cuts the text to the buffer.
    std::snprintf(products, sizeof products, "%.0Lf", price.Products);
    FieldError(field, "too much work: the local costs take " + std::string(products) +
                          " multiply-adds ((N - FragLen + 1) positions x series x FragLen samples), at most " +
                          std::to_string(kMostLocalCostProducts) + " are allowed");
}

void RequireCountWork(const std::string& field, const CountWorkPrice& price) {
    if (price.Fits()) {
        return;
    }
    char cells[64];
    std::snprintf(cells, sizeof cells, "%.0Lf", price.Cells);
    FieldError(field, "too much work: the least cost of counts " + std::to_string(price.From) + " to " +
                          std::to_string(price.To) + " fills " + cells +
                          " cells (every position of every count up to " + std::to_string(price.To) +
                          ", times the series: it grows with the estimated count times N), at most " +
                          std::to_string(kMostCountCells) + " are allowed");
}

void AcceptDialogGeometry(SeriesTask& task, const SeriesParams& p, int32_t patternCount, const std::string& field,
                          uint64_t budgetBytes, int32_t fragLen) {
    const BoundsVerdict verdict = AdmitBounds(p, patternCount, budgetBytes, fragLen);
    RequireFits(field, verdict.Price);
    RequireWork(field, verdict.Work);
    if (!verdict.ParamsMessage.empty()) {
        // The verdict holds only the message, so the same bounds are checked again to learn which
        // field to name.
        const ParamsRefusal refusal = RefuseSeriesParams(field, p, 0, fragLen);
        FieldError(refusal.Field, refusal.Message);
    }
    if (!verdict.PlacementMessage.empty()) {
        FieldError(field + ".BMid", PlacementInEnglish(p));
    }
    // Reached only when every check passed, so a refusal leaves the task's bounds as they were.
    // FragLen is not stored here: a caller with letters of another length must carry it itself.
    task.AMid = p.AMid;
    task.BMid = p.BMid;
    task.TMax = p.TMax;
    task.TMin = p.TMin;
    task.BMax = p.BMax;
}

std::unique_ptr<Word> MakePattern(const std::vector<int32_t>& letters) {
    return MakeWord(letters);
}

}  // namespace quorvane
