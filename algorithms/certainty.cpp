#include "algorithms/certainty.h"

#include <algorithm>
#include <cmath>

#include "algorithms/certainty_common.h"
#include "algorithms/tables.h"

namespace quorvane {
namespace certainty {

std::vector<int64_t> Margins(const std::vector<int64_t>& profile, const std::vector<int32_t>& positions, int32_t count,
                             int32_t fragLen, int64_t cost) {
    std::vector<int64_t> margins;
    const int64_t reach = fragLen / 2;
    const int64_t rows = static_cast<int64_t>(profile.size());
    for (int32_t i = 1; i <= count && static_cast<std::size_t>(i) < positions.size(); ++i) {
        const int64_t p = positions[static_cast<std::size_t>(i)];
        int64_t best = kNoValue;
        for (int64_t q = std::max<int64_t>(p - reach, 0); q <= std::min(p + reach, rows - 1); ++q) {
            if (q != p) {
                best = std::min(best, profile[static_cast<std::size_t>(q)]);
            }
        }
        margins.push_back(best == kNoValue ? kNoValue : best - cost);
    }
    return margins;
}

}  // namespace certainty

namespace {

// The counts priced around the estimate's m: max(S, m - counts)..min(KMax, m + counts).
PositionRange CountRange(const SeriesTask& task, int32_t m, int32_t counts) {
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const int64_t lo = std::max<int64_t>(S, int64_t{m} - counts);
    const int64_t hi = std::min<int64_t>(task.KMax, int64_t{m} + counts);
    return {static_cast<int32_t>(std::max<int64_t>(lo, 1)), static_cast<int32_t>(std::max<int64_t>(hi, 0))};
}

}  // namespace

Certainty ComputeCertainty(const SeriesTask& task, bool knownCount, int64_t cost, int32_t counts,
                           DivisionProgress* progress) {
    division::BeginSteps(progress, 3);
    Certainty out;
    out.Profile = knownCount ? certainty::KnownProfile(task, progress) : certainty::UnknownProfile(task, progress);
    const SeriesSignal& est = task.Estimation;
    const PositionRange range = CountRange(task, est.FragCount, counts);
    out.CostByCount = certainty::CostByCount(task, range.From, range.To, progress);
    out.Margins = certainty::Margins(out.Profile, est.Pos, est.FragCount, task.FragLen, cost);
    return out;
}

long double CertaintyBytes(const SeriesTask& task, bool knownCount, int32_t counts) {
    (void)counts;  // a layer holds at most every row, whichever counts are priced
    const long double S = task.Pattern ? task.Pattern->Count : 0;
    const long double rows = std::max<long double>(static_cast<long double>(task.N) - task.FragLen + 1, 0);
    // A LastValuesMin keeps two runs of the window's width.
    const long double window = 2.0L * certainty::WindowWidth(task.TMin, task.TMax) * sizeof(int64_t);
    const long double costs = rows * (S + 1) * sizeof(int64_t);
    const long double profile = rows * sizeof(int64_t);
    long double pass = 0;
    if (knownCount) {
        pass = costs + certainty::KnownProfileBytes(task, static_cast<int32_t>(S));
    } else {
        // The admissible flags, a block's local costs and forward values with the TMax rows before
        // it, those rows kept for every block, g + B of at most 2 (TMin + 1) positions, and a
        // window per series each way.
        const long double block = std::min<long double>(certainty::kProfileBlockRows, std::max<long double>(rows, 1));
        const long double blocks = std::ceil(rows / block);
        const long double history = std::max(task.TMax, 0);
        pass = rows + (block + history + block) * S * sizeof(int64_t) + blocks * history * S * sizeof(int64_t) +
               2 * (task.TMin + 1.0L) * (S + 1) * sizeof(int64_t) + (2 * S + 3) * window + S * sizeof(PositionRange);
    }
    const long double countPass = costs + certainty::CostByCountBytes(task, static_cast<int32_t>(S), rows);
    // Beside the tables: the windows' and ranges' own records and the sets' bounds, a few hundred
    // bytes a series, and the costs of the counts and the margins, at most KMax each.
    const long double bookkeeping = 4096 + 512 * (S + 1) + (task.KMax + 1.0L) * 3 * sizeof(int64_t);
    return profile + std::max(pass, countPass) + bookkeeping;
}

}  // namespace quorvane
