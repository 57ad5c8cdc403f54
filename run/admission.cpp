/*
 * Prices work from sizes alone, so that a run too large or too slow can be refused before it
 * starts. The count prices pair a range of fragment counts with the cells needed to cover it.
 * AdmitBounds goes from memory and local costs to the parameter checks and then to placement, each
 * stage relying on the ones before. Both placement messages draw on the same figures, so they
 * agree on the verdict and the numbers.
 */
#include "run/admission.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "algorithms/certainty.h"
#include "core/series_task.h"

namespace quorvane {

// A task without a pattern is priced as having zero letters. The pattern's count also serves as
// the lower limit given to CertaintyCountRange.
CountWorkPrice PriceCountWork(const SeriesTask& task, int32_t estimated, int32_t counts) {
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const PositionRange range = CertaintyCountRange(S, task.KMax, estimated, counts);
    return {CostByCountCells(GeometryOf(task), S, range), range.From, range.To};
}

CountWorkPrice PriceRecognizedCountWork(const DivisionGeometry& geometry, const OpenWord& open, int64_t letterCount,
                                        int32_t estimated, int32_t counts) {
    // A Free word may be as short as one fragment; for the other forms the word's own length is
    // the lower limit.
    const int32_t fewest = open.Kind == OpenWord::Form::Free ? 1 : open.Length;
    const int32_t kMax = static_cast<int32_t>(std::clamp<int64_t>(geometry.KMax, 0, INT32_MAX));
    const PositionRange range = CertaintyCountRange(fewest, kMax, estimated, counts);
    return {RecognizeCountCells(geometry, open, letterCount, estimated, counts), range.From, range.To};
}

CountWorkPrice PriceCountWorkBound(const DivisionGeometry& geometry, int64_t patternCount) {
    const int64_t S = std::max<int64_t>(patternCount, 1);
    // KMax is clamped before narrowing, since a plain cast could wrap: 3,000,000,000 becomes
    // 2,147,483,647 and a negative value becomes 0.
    const int32_t kMax = static_cast<int32_t>(std::clamp<int64_t>(geometry.KMax, 0, INT32_MAX));
    // The widest bands come with the fewest counts below the estimate's and the most above it.
    const PositionRange range{static_cast<int32_t>(std::min<int64_t>(S, INT32_MAX)), kMax};
    return {CostByCountCells(geometry, S, range), range.From, range.To};
}

WorkPrice PriceWork(int64_t n, int64_t fragLen, int64_t patternCount) {
    WorkPrice price;
    const int64_t rows = n - fragLen + 1;
    if (rows > 0 && fragLen > 0 && patternCount > 0) {
        // The cast comes first, so the whole product is formed in long double and cannot overflow
        // int64. For n = 1000, fragLen = 20 and 10 series it is 981 * 10 * 20 = 196,200. Sizes
        // that leave no position keep the price at 0, which fits.
        price.Products = static_cast<long double>(rows) * patternCount * fragLen;
    }
    return price;
}

std::string TooMuchWorkMessage(const WorkPrice& price) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "Слишком долгое разбиение: для локальных стоимостей нужно %.0Lf умножений, а допустимо не более "
                  "%lld. Уменьшите длину последовательности или образца.",
                  price.Products, static_cast<long long>(kMostLocalCostProducts));
    return text;
}

BoundsVerdict AdmitBounds(const SeriesParams& bounds, int64_t patternCount, uint64_t budgetBytes, int32_t fragLen) {
    DivisionGeometry geometry;
    // Widened before the addition, so a BMax near the int32 limit does not overflow.
    geometry.N = int64_t{bounds.BMax} + fragLen;
    geometry.FragLen = fragLen;
    geometry.TMin = bounds.TMin;
    geometry.TMax = bounds.TMax;
    geometry.AMid = bounds.AMid;
    geometry.BMid = bounds.BMid;
    BoundsVerdict verdict;
    verdict.Price = PriceRun(WithLength(geometry, geometry.N), patternCount, false, budgetBytes);
    verdict.Work = PriceWork(geometry.N, geometry.FragLen, patternCount < 1 ? 1 : patternCount);
    // The parameter checks run only on sizes that passed both prices, and placement only on
    // parameters that passed those checks, so at most one of the two messages is filled.
    if (verdict.Price.Fits() && verdict.Work.Fits()) {
        verdict.ParamsMessage = CheckSeriesParams(bounds, 0, fragLen);
    }
    if (verdict.Price.Fits() && verdict.Work.Fits() && verdict.ParamsMessage.empty()) {
        verdict.PlacementMessage = CheckPlacement(bounds);
    }
    return verdict;
}

int64_t FewestFragments(const SeriesParams& b) {
    // This also keeps TMax = 0 out of the division below. With AMid = 100, BMid = 250 and TMax =
    // 40 the result is 189 / 40 + 1 = 5: four gaps of at most 40 span the 150, three do not.
    if (b.BMid <= b.AMid || b.TMax < 1) {
        return 1;
    }
    // floor((BMid - AMid + TMax - 1) / TMax) + 1 in integers; all terms are non-negative here.
    return (int64_t{b.BMid} - b.AMid + b.TMax - 1) / b.TMax + 1;
}

namespace {

// The figures of a placement the generator cannot make: the fewest fragments the bounds ask for,
// and the largest B- and smallest T_max that would bring them within its limit.
struct PlacementFigures {
    int64_t Fewest = 0;
    int64_t LargestBMid = 0;
    int64_t SmallestTMax = 0;
};

std::optional<PlacementFigures> PlacementFault(const SeriesParams& b) {
    const int64_t fewest = FewestFragments(b);
    if (fewest <= kMostPlacedFragments) {
        return std::nullopt;
    }
    // KMin <= limit exactly when BMid - AMid <= (limit - 1) TMax.
    return PlacementFigures{fewest, int64_t{b.AMid} + (kMostPlacedFragments - 1) * b.TMax,
                            (int64_t{b.BMid} - b.AMid + kMostPlacedFragments - 2) / (kMostPlacedFragments - 1)};
}

}  // namespace

std::string CheckPlacement(const SeriesParams& b) {
    const std::optional<PlacementFigures> f = PlacementFault(b);
    if (!f) {
        return {};
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "Слишком много фрагментов: при этих параметрах их не меньше %lld, а генератор размещает не более "
                  "%lld. Уменьшите B- до %lld или увеличьте T_max до %lld.",
                  static_cast<long long>(f->Fewest), static_cast<long long>(kMostPlacedFragments),
                  static_cast<long long>(f->LargestBMid), static_cast<long long>(f->SmallestTMax));
    return text;
}

std::string PlacementInEnglish(const SeriesParams& b) {
    const std::optional<PlacementFigures> f = PlacementFault(b);
    if (!f) {
        return {};
    }
    return "too many fragments: these bounds ask for at least " + std::to_string(f->Fewest) +
           ", the generator places at most " + std::to_string(kMostPlacedFragments) + "; make BMid at most " +
           std::to_string(f->LargestBMid) + " or TMax at least " + std::to_string(f->SmallestTMax);
}

}  // namespace quorvane
