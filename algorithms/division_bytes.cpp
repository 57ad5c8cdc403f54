#include "algorithms/division_bytes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "algorithms/division_common.h"
#include "algorithms/division_plan.h"

namespace quorvane {
namespace {

// f(n) = A + B n on integer positions.
struct Linear {
    long double A;
    long double B;
    long double At(long double n) const { return A + B * n; }
};

// Sum of max(0, f(n)) over the integers a..b.
long double SumPositive(Linear f, long double a, long double b) {
    if (a > b) {
        return 0;
    }
    if (f.B == 0) {
        return (b - a + 1) * std::max<long double>(f.A, 0);
    }
    const long double zero = -f.A / f.B;
    if (f.B > 0) {
        a = std::max(a, std::ceil(zero));
    } else {
        b = std::min(b, std::floor(zero));
    }
    if (a > b) {
        return 0;
    }
    return (b - a + 1) * (std::max<long double>(f.At(a), 0) + std::max<long double>(f.At(b), 0)) / 2;
}

// Sum of max(0, min(f(n), g(n))) over the integers a..b, an upper bound when the crossing rounds.
long double SumPositiveMin(Linear f, Linear g, long double a, long double b) {
    const Linear d{f.A - g.A, f.B - g.B};
    if (d.B == 0) {
        return SumPositive(d.A <= 0 ? f : g, a, b);
    }
    const long double split = std::clamp(std::floor(-d.A / d.B), a - 1, b);
    const Linear leftSmaller = d.B > 0 ? f : g;  // d rises: f is the smaller one left of the crossing
    const Linear rightSmaller = d.B > 0 ? g : f;
    return SumPositive(leftSmaller, a, split) + SumPositive(rightSmaller, split + 1, b);
}

long double Rows(const DivisionGeometry& g) {
    return static_cast<long double>(division::LastRowOf(g.N, g.FragLen) + 1);
}

int CellBytes(const DivisionGeometry& g) {
    return division::TraceCellBytesFor(g.TMin, g.TMax, g.BMax());
}

long double Width(const DivisionGeometry& g) {
    return static_cast<long double>(division::PredecessorWidth(g.TMin, g.TMax, division::LastRowOf(g.N, g.FragLen)));
}

}  // namespace

DivisionGeometry GeometryOf(const SeriesTask& task) {
    return {task.N, task.FragLen, task.TMin, task.TMax, task.AMin, task.AMid, task.BMid, task.KMax};
}

DivisionGeometry WithLength(const DivisionGeometry& geometry, int64_t n) {
    DivisionGeometry g = geometry;
    g.N = n;
    g.AMid = std::min(g.AMid, g.BMax());
    g.BMid = std::min(g.BMid, g.BMax());
    g.KMax = g.TMin > 0 && g.BMax() >= 0 ? g.BMax() / g.TMin + 1 : g.KMax;
    return g;
}

long double KnownTraceCells(const DivisionGeometry& g, int64_t s) {
    const int64_t lastRow = g.BMax();
    if (lastRow < 0 || g.TMin <= 0 || g.TMax <= 0) {
        return 0;
    }
    const long double tMin = g.TMin;
    const long double tMax = g.TMax;
    // Layers k whose Omega(k) can hold n: from the first window, k - 1 between (n - AMid) / TMax and
    // (n - AMin) / TMin; towards the last window, K - k between (BMid - n) / TMax and (BMax - n) / TMin.
    // Each count is linear in n on either side of AMid and of BMid.
    std::vector<int64_t> cuts{0, lastRow + 1};
    for (int64_t c : {g.AMid + 1, g.BMid + 1}) {
        if (c > 0 && c <= lastRow) {
            cuts.push_back(c);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    long double positions = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int64_t a = cuts[i];
        const int64_t b = cuts[i + 1] - 1;
        if (a > b) {
            continue;
        }
        Linear first{1 - g.AMin / tMin, 1 / tMin};
        if (a > g.AMid) {
            first = {first.A + g.AMid / tMax, first.B - 1 / tMax};
        }
        Linear last{1 + g.BMax() / tMin, -1 / tMin};
        if (b <= g.BMid) {
            last = {last.A - g.BMid / tMax, last.B + 1 / tMax};
        }
        positions += SumPositiveMin(first, last, a, b);
    }
    return positions * static_cast<long double>(WidestKnownBand(g.KMax, s));
}

long double DivisionBytes(const DivisionGeometry& g, int64_t s, bool knownCount) {
    const int cellBytes = CellBytes(g);
    if (cellBytes == 0) {
        return std::numeric_limits<long double>::infinity();
    }
    const long double samples = std::max<int64_t>(g.N, 0);
    const long double rows = Rows(g);
    const long double series = std::max<int64_t>(s, 1);
    const long double kMax = std::max<int64_t>(g.KMax, 1);
    const long double fragLen = std::max<int64_t>(g.FragLen, 0);
    // What the divisions' plans would report, each size replaced by its largest value over every
    // fragment count up to KMax: the known count's layers and estimation as for K = KMax, a band
    // as wide as any K gives, every row in every layer and every series.
    if (knownCount) {
        KnownSizes z;
        z.Samples = samples;
        z.FragLen = fragLen;
        z.K = kMax;
        z.S = series;
        z.TraceCells = KnownTraceCells(g, s);
        z.CellBytes = cellBytes;
        z.CostCells = series * rows;
        z.MaxLength = rows;
        z.MaxBand = static_cast<long double>(WidestKnownBand(g.KMax, s));
        z.MaxMinimaSpan = rows;
        z.Width = Width(g);
        const long double wide = KnownPeakBytes(z);
        // The fill in 32-bit lanes, where the band fits them, with as many workers as any count
        // could be given.
        long double lanes = 0;
        for (long double l : {4, 8, 16, 32}) {
            if (lanes == 0 && z.MaxBand <= l) {
                lanes = l;
            }
        }
        if (lanes == 0) {
            return wide;
        }
        z.Lanes = lanes;
        z.CostRows = rows;
        z.Workers = KnownWorkersFor(z.TraceCells, static_cast<int32_t>(std::min<long double>(rows, INT32_MAX)));
        return std::max(wide, KnownPeakBytes(z));
    }
    UnknownSizes z;
    z.Samples = samples;
    z.FragLen = fragLen;
    z.KMax = kMax;
    z.S = series;
    z.Rows = rows;
    z.TraceCells = rows * series;
    z.CellBytes = cellBytes;
    z.Width = Width(g);
    z.RingSlots = static_cast<long double>(UnknownRingSlots(g.TMin, g.TMax, division::LastRowOf(g.N, g.FragLen)));
    return UnknownPeakBytes(z);
}

long double KnownDivisionBytesFor(const SeriesTask& task, int64_t k, int64_t s) {
    if (k < 1 || s < 1 || k < s || !task.Alphabet) {
        return 0;  // the division refuses such a count without allocating
    }
    if (k > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<long double>::infinity();
    }
    try {
        return MakeKnownPlan(task, static_cast<int32_t>(k), static_cast<int32_t>(s)).Bytes();
    } catch (const std::bad_alloc&) {
        return std::numeric_limits<long double>::infinity();  // not even the plan fits
    }
}

}  // namespace quorvane
