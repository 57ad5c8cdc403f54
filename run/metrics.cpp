/*
 * Compares an estimated arrangement of fragments with the true one and prices the truth under the
 * division's own objective. MeasureRun drives the work: it refuses a bad tolerance or malformed
 * arrangements, then fills one RunMetrics with position figures, series boundaries and costs. The
 * checks come first because the helpers search sorted positions and index through series ends
 * without testing them again. ArrangementCost gives no value for a truth the division could not
 * have chosen, which leaves the cost gap absent, and CheckCostGap then has nothing to judge.
 */
#include "run/metrics.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "algorithms/local_costs.h"
#include "algorithms/sets.h"

namespace quorvane {
namespace {

std::size_t At(int64_t i) {
    return static_cast<std::size_t>(i);
}

/** Distance from p to the nearest of `sorted` (increasing, non-empty). */
int64_t NearestDistance(const std::vector<int32_t>& sorted, int32_t p) {
    // The first element not below p and its predecessor are the two possible nearest ones. For
    // {10, 20} and p = 14 the distances are 6 and 4, so the result is 4.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), p);
    int64_t best = INT64_MAX;
    if (it != sorted.end()) {
        best = int64_t{*it} - p;
    }
    if (it != sorted.begin()) {
        best = std::min(best, int64_t{p} - *std::prev(it));
    }
    return best;
}

/** The largest nearest distance from a position of `from` to `to`; both non-empty. */
int64_t OneSidedHausdorff(const std::vector<int32_t>& from, const std::vector<int32_t>& to) {
    // The measure depends on direction: from {10, 50} to {12} it is 38, from {12} to {10, 50} it
    // is 2. MeasurePositions therefore takes both.
    int64_t worst = 0;
    for (int32_t p : from) {
        worst = std::max(worst, NearestDistance(to, p));
    }
    return worst;
}

// Sorted with no equal neighbours means strictly increasing, which NearestDistance's binary search
// relies on. The range check on the ends lets SeriesEndSample index Positions; the order of the
// ends is tested in IsCandidate.
void RequireShape(const Arrangement& a, const char* name) {
    if (!std::is_sorted(a.Positions.begin(), a.Positions.end()) ||
        std::adjacent_find(a.Positions.begin(), a.Positions.end()) != a.Positions.end()) {
        throw std::invalid_argument(std::string(name) + ": positions must increase");
    }
    for (int32_t end : a.SeriesEnds) {
        if (end < 1 || end > static_cast<int64_t>(a.Positions.size())) {
            throw std::invalid_argument(std::string(name) + ": a series end names no fragment");
        }
    }
}

/** End of series s (1-based): its last fragment's position plus the fragment length. */
int64_t SeriesEndSample(const Arrangement& a, std::size_t s, int32_t fragLen) {
    // SeriesEnds holds 1-based fragment numbers, hence the second subtraction: with ends {2, 5},
    // series 1 ends at Positions[1] + fragLen.
    return int64_t{a.Positions[At(a.SeriesEnds[s - 1] - 1)]} + fragLen;
}

void MeasurePositions(RunMetrics& m, const Arrangement& truth, const Arrangement& estimate, int32_t tolerance) {
    int64_t errorSum = 0;
    int64_t errorMax = 0;
    for (int32_t p : estimate.Positions) {
        // With no true positions the distance is INT64_MAX, above any 32-bit tolerance, so nothing
        // counts as exact or found.
        const int64_t d = truth.Positions.empty() ? INT64_MAX : NearestDistance(truth.Positions, p);
        m.Exact += d == 0 ? 1 : 0;
        // For truth {100, 200}, estimate {103, 240} and tolerance 5, one fragment is found with
        // error 3, so precision and recall are both 0.5. The Hausdorff distance ignores the
        // tolerance and is 40.
        if (d <= tolerance) {
            ++m.Found;
            errorSum += d;
            errorMax = std::max(errorMax, d);
        }
    }
    if (m.EstimatedFragments > 0) {
        m.Precision = static_cast<double>(m.Found) / m.EstimatedFragments;
    }
    if (m.TrueFragments > 0) {
        m.Recall = static_cast<double>(m.Found) / m.TrueFragments;
    }
    if (m.Found > 0) {
        m.PositionErrorMax = errorMax;
        m.PositionErrorMean = static_cast<double>(errorSum) / m.Found;
    }
    if (!truth.Positions.empty() && !estimate.Positions.empty()) {
        m.Hausdorff = std::max(OneSidedHausdorff(estimate.Positions, truth.Positions),
                               OneSidedHausdorff(truth.Positions, estimate.Positions));
    }
}

// The chain conditions of a division's candidate; the caller has checked the series count.
bool IsCandidate(const SeriesTask& task, const Arrangement& a) {
    const int64_t m = static_cast<int64_t>(a.Positions.size());
    const int64_t s = static_cast<int64_t>(a.SeriesEnds.size());
    // The caller guarantees at least one series, so passing m >= s also makes the front() and
    // back() calls below valid.
    if (m < s || m > task.KMax || task.FragLen < 1 || task.TMin < 1 || task.TMax < task.TMin) {
        return false;
    }
    for (std::size_t i = 0; i < a.SeriesEnds.size(); ++i) {
        const int32_t previous = i == 0 ? 0 : a.SeriesEnds[i - 1];
        // Starting from 0, a strict increase gives each series at least one fragment; ends {2, 2}
        // fail because series 2 would be empty.
        if (a.SeriesEnds[i] <= previous) {
            return false;
        }
    }
    // The last fragment must lie wholly inside the samples: with N = 100 and FragLen = 10,
    // position 90 passes and 91 does not.
    if (a.SeriesEnds.back() != m || a.Positions.front() < task.AMin || a.Positions.front() > task.AMid ||
        a.Positions.back() < task.BMid || a.Positions.back() > task.BMax ||
        int64_t{a.Positions.back()} + task.FragLen > task.N) {
        return false;
    }
    for (std::size_t i = 0; i < a.Positions.size(); ++i) {
        if (!IsAdmissible(task, a.Positions[i])) {
            return false;
        }
        const int64_t step = i == 0 ? 0 : int64_t{a.Positions[i]} - a.Positions[i - 1];
        if (i > 0 && (step < task.TMin || step > task.TMax)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The tolerance arrives in 64 bits, so a value beyond int32_t is refused here instead of being
// narrowed first.
std::string CheckTolerance(int64_t tolerance, int32_t fragLen) {
    const int64_t most = DefaultTolerance(fragLen);
    if (tolerance < 0 || tolerance > most) {
        return "tolerance must be from 0 to FragLen / 2 = " + std::to_string(most) + ", not " +
               std::to_string(tolerance);
    }
    return "";
}

int32_t DefaultTolerance(int32_t fragLen) {
    // A negative length counts as 0, and an odd one rounds down: 11 gives 5.
    return std::max(fragLen, 0) / 2;
}

Arrangement ArrangementOf(const SeriesSignal& signal) {
    Arrangement a;
    // Slot 0 of Pos is not a fragment, hence the size less one. An empty Pos gives -1 and the loop
    // does not run.
    const int64_t count = std::min<int64_t>(signal.FragCount, static_cast<int64_t>(signal.Pos.size()) - 1);
    for (int64_t f = 1; f <= count; ++f) {
        a.Positions.push_back(signal.Pos[At(f)]);
    }
    if (signal.SeriesEnd.size() > 1) {
        a.SeriesEnds.assign(signal.SeriesEnd.begin() + 1, signal.SeriesEnd.end());
    }
    return a;
}

std::optional<int64_t> ArrangementCost(const SeriesTask& task, const Arrangement& a) {
    // The order matters: pointers are tested before use, the series count before IsCandidate calls
    // back() on the ends, and CostsFit before any cost is summed in 64 bits.
    if (!task.Pattern || !task.Alphabet || task.Pattern->Count < 1 ||
        a.SeriesEnds.size() != static_cast<std::size_t>(task.Pattern->Count) || !IsCandidate(task, a) ||
        !CostsFit(task, static_cast<int32_t>(a.Positions.size()))) {
        return std::nullopt;
    }
    const std::span<const int32_t> y = CostSamples(task);
    int64_t total = 0;
    int32_t series = 1;
    for (std::size_t f = 0; f < a.Positions.size(); ++f) {
        // f is 0-based while the end is a 1-based number, so f reaching it means the next series
        // has begun. With ends {2, 5}, f = 0 and 1 belong to series 1, f = 2 to 4 to series 2. One
        // step is enough because IsCandidate ruled out empty series.
        if (static_cast<int64_t>(f) >= a.SeriesEnds[At(series - 1)]) {
            ++series;
        }
        int64_t cost = 0;
        LocalCostColumn(task, y, series, a.Positions[f], a.Positions[f], &cost);
        total += cost;
    }
    return total;
}

RunMetrics MeasureRun(const SeriesTask& task, const Arrangement& truth, const Arrangement& estimate, int32_t tolerance,
                      std::optional<int64_t> costEstimate) {
    if (const std::string problem = CheckTolerance(tolerance, task.FragLen); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    RequireShape(truth, "truth");
    RequireShape(estimate, "estimate");
    // The boundary loop below reads both arrangements with the same s, so their series counts must
    // agree.
    if (truth.SeriesEnds.size() != estimate.SeriesEnds.size()) {
        throw std::invalid_argument("truth and estimate have different numbers of series");
    }
    RunMetrics m;
    m.TrueFragments = static_cast<int32_t>(truth.Positions.size());
    m.EstimatedFragments = static_cast<int32_t>(estimate.Positions.size());
    m.CountError = int64_t{m.EstimatedFragments} - m.TrueFragments;
    MeasurePositions(m, truth, estimate, tolerance);
    // The last series is left out, as S series have S - 1 inner boundaries; with one series the
    // loop does not run.
    for (std::size_t s = 1; s < truth.SeriesEnds.size(); ++s) {
        const int64_t d =
            std::abs(SeriesEndSample(truth, s, task.FragLen) - SeriesEndSample(estimate, s, task.FragLen));
        m.SeriesBoundariesExact += d == 0 ? 1 : 0;
        m.SeriesBoundaryErrorMax = std::max(m.SeriesBoundaryErrorMax, d);
    }
    m.Recovered = truth == estimate;
    m.CostEstimate = costEstimate;
    m.CostTruth = ArrangementCost(task, truth);
    if (m.CostTruth && m.CostEstimate) {
        m.CostGap = *m.CostTruth - *m.CostEstimate;
    }
    // With equal counts the truth was a candidate of either division.
    CheckCostGap(m, true);
    return m;
}

void CheckCostGap(const RunMetrics& metrics, bool knownCount) {
    // A division told its count never considered a truth with another count, so such a truth may
    // cost less without contradiction. Otherwise a truth at 90 against an estimate at 100 gives a
    // gap of -10 and throws.
    const bool candidate = !knownCount || metrics.TrueFragments == metrics.EstimatedFragments;
    if (candidate && metrics.CostGap && *metrics.CostGap < 0) {
        throw std::logic_error("the division's cost " + std::to_string(*metrics.CostEstimate) +
                               " exceeds the true arrangement's " + std::to_string(*metrics.CostTruth));
    }
}

}  // namespace quorvane
