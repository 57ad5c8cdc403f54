#include "algorithms/budget.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "algorithms/trace_cells.h"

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

long double RingBytes(const DivisionGeometry& g) {
    const long double rows = std::max<int64_t>(g.N - g.FragLen + 1, 0);
    const long double width =
        std::min<long double>(std::max<int64_t>(g.TMax - g.TMin + 1, 1), std::max<long double>(rows, 1));
    // A power of two no more than twice the width, 16 bytes a slot.
    return 2 * width * 16;
}

long double CellBytes(const DivisionGeometry& g) {
    const int bytes = TraceCellBytes(LargestTraceOffset(g.TMin, g.TMax, g.N - g.FragLen));
    return bytes == 0 ? std::numeric_limits<long double>::infinity() : bytes;
}

}  // namespace

uint64_t MemoryBudgetBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) {
        return uint64_t{1} << 30;  // unknown machine: 1 GiB
    }
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4;
}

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
    const long double band = std::max<int64_t>(std::min(s, g.KMax - s + 1), 1);
    return positions * band;
}

long double DivisionBytes(const DivisionGeometry& g, int64_t s, bool knownCount) {
    const long double samples = std::max<int64_t>(g.N, 0);
    const long double rows = std::max<int64_t>(g.N - g.FragLen + 1, 0);
    const long double series = std::max<int64_t>(s, 1);
    const long double kMax = std::max<int64_t>(g.KMax, 1);
    // The estimation's positions, samples and series ends, and the samples as 64-bit integers.
    const long double estimation = (std::max(samples, kMax + 2) + samples + series + 1) * 4 + samples * 8;
    if (knownCount) {
        const long double band = std::max<int64_t>(std::min(s, g.KMax - s + 1), 1);
        const long double totals = 2 * rows * band * 8;
        const long double costs = series * rows * 8;
        // Per layer its bounds; the range minima of two series (12 bytes a position) and the
        // blocks they come from (a value and two minima of 16 bytes a position, plus the end run).
        const long double minima = (kMax + 1) * 64 + rows * (2 * 12 + 40) + RingBytes(g);
        return KnownTraceCells(g, s) * CellBytes(g) + totals + costs + minima + estimation;
    }
    // Traceback cells, two series of totals, one of local costs, the admissibility of each position.
    const long double perRow = series * CellBytes(g) + 2 * 8 + 8 + 1;
    return rows * perRow + 2 * RingBytes(g) + 3 * (kMax + 2) * 4 + (series + 1) * 24 + estimation;
}

long double RunBytes(const DivisionGeometry& g, int64_t patternCount, bool knownCount) {
    const long double samples = std::max<int64_t>(g.N, 0);
    // Unobservable, Observable, Noise and Estimation samples and positions, twice over while the
    // previous run's records are kept for a rollback.
    const long double sequences = 2 * (6 * samples * 4);
    return sequences + DivisionBytes(g, patternCount, knownCount);
}

int64_t LargestFittingLength(const DivisionGeometry& geometry, int64_t patternCount, bool knownCount,
                             uint64_t budgetBytes) {
    const auto fits = [&](int64_t n) {
        return RunBytes(WithLength(geometry, n), patternCount, knownCount) <= static_cast<long double>(budgetBytes);
    };
    int64_t lo = std::max<int64_t>(geometry.FragLen, 0) + 1;
    int64_t hi = geometry.N;
    if (hi < lo || !fits(lo)) {
        return 0;
    }
    // The bytes grow with the length, so the lengths that fit form one run from the shortest on.
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

}  // namespace quorvane
