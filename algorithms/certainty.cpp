#include "algorithms/certainty.h"

#include <algorithm>
#include <cmath>

#include "algorithms/certainty_common.h"
#include "algorithms/kernels/profile_lanes.h"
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

PositionRange CertaintyCountRange(int32_t S, int32_t kMax, int32_t estimated, int32_t counts) {
    const int64_t lo = std::max<int64_t>(S, int64_t{estimated} - counts);
    const int64_t hi = std::min<int64_t>(kMax, int64_t{estimated} + counts);
    return {static_cast<int32_t>(std::max<int64_t>(lo, 1)), static_cast<int32_t>(std::max<int64_t>(hi, 0))};
}

Certainty ComputeCertainty(const SeriesTask& task, bool knownCount, int64_t cost, std::optional<int32_t> counts,
                           DivisionProgress* progress) {
    division::BeginSteps(progress, counts ? 3 : 2);
    Certainty out;
    out.Profile = knownCount ? certainty::KnownProfile(task, progress) : certainty::UnknownProfile(task, progress);
    const SeriesSignal& est = task.Estimation;
    if (counts) {
        const int32_t S = task.Pattern ? task.Pattern->Count : 0;
        const PositionRange range = CertaintyCountRange(S, task.KMax, est.FragCount, *counts);
        out.CostByCount = certainty::CostByCount(task, range.From, range.To, progress);
    }
    out.Margins = certainty::Margins(out.Profile, est.Pos, est.FragCount, task.FragLen, cost);
    return out;
}

namespace {

// The peak of the certainty's passes on `rows` positions, the known profile's own tables being
// `knownPass` bytes: the local costs with the profile and either pass, and the bookkeeping.
long double PeakBytes(long double rows, long double S, int64_t tMin, int64_t tMax, long double kMax, bool knownCount,
                      long double knownPass) {
    const long double costs = rows * (S + 1) * sizeof(int64_t);
    const long double profile = rows * sizeof(int64_t);
    const int32_t reach = profile_lanes::WindowReach(static_cast<int32_t>(tMin), static_cast<int32_t>(tMax));
    const int32_t lanes = profile_lanes::LanesFor(static_cast<int32_t>(S));
    long double pass = 0;
    if (knownCount) {
        pass = costs + knownPass;
    } else {
        // A block's local costs by series and by position, its forward values with the rows
        // before it, those rows kept for every block (all in whole rows of lanes), the two
        // windows' rings and the lanes' bounds.
        const long double block = std::min<long double>(certainty::kProfileBlockRows, std::max<long double>(rows, 1));
        const long double blocks = std::ceil(rows / block);
        const long double history = std::max(reach, 1);
        pass = (block * S + (block + history + block + blocks * history) * lanes) * sizeof(int64_t) +
               2 * profile_lanes::RingBytes(reach, lanes) + 1.0L * lanes * sizeof(int64_t) + S * sizeof(PositionRange);
    }
    // A layer of the counts' pass holds at most every row, whichever counts are priced; its
    // windows are one ring.
    const long double countPass = costs + 2 * rows * S * sizeof(int64_t) + profile_lanes::RingBytes(reach, lanes);
    // Beside the tables: the windows' and ranges' own records and the sets' bounds, a few hundred
    // bytes a series, and the costs of the counts and the margins, at most KMax each.
    const long double bookkeeping = 4096 + 512 * (S + 1) + (kMax + 1.0L) * 3 * sizeof(int64_t);
    return profile + std::max(pass, countPass) + bookkeeping;
}

long double RowsOf(int64_t n, int64_t fragLen) {
    return std::max<long double>(static_cast<long double>(n) - fragLen + 1, 0);
}

}  // namespace

long double CertaintyBytes(const SeriesTask& task, bool knownCount, int32_t counts) {
    (void)counts;  // a layer holds at most every row, whichever counts are priced
    const int32_t S = task.Pattern ? task.Pattern->Count : 0;
    const long double knownPass = knownCount ? certainty::KnownProfileBytes(task, S) : 0;
    return PeakBytes(RowsOf(task.N, task.FragLen), S, task.TMin, task.TMax, task.KMax, knownCount, knownPass);
}

long double CertaintyBytesBound(const DivisionGeometry& g, int64_t S, bool knownCount) {
    const long double knownPass = knownCount ? certainty::KnownProfileBytesBound(g, S) : 0;
    return PeakBytes(RowsOf(g.N, g.FragLen), static_cast<long double>(std::max<int64_t>(S, 0)), g.TMin, g.TMax,
                     static_cast<long double>(g.KMax), knownCount, knownPass);
}

}  // namespace quorvane
