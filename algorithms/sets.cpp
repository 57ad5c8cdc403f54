#include "algorithms/sets.h"

#include <algorithm>
#include <cassert>

#include "core/numeric.h"

namespace quorvane {
namespace {

int WriteInterval(int64_t lo, int64_t hi, int32_t& left, int32_t& right) {
    left = SaturateToInt(lo);
    right = SaturateToInt(hi);
    return right >= left ? 1 : 0;
}

}  // namespace

int Omega(const SeriesTask& t, int32_t k, int32_t& left, int32_t& right) {
    const int64_t K = t.FragNum;
    if (k > K || k < 1) {
        return 0;
    }
    const int64_t lo = std::max<int64_t>(t.AMin + (k - 1) * int64_t{t.TMin}, t.BMid - (K - k) * t.TMax);
    const int64_t hi = std::min<int64_t>(t.AMid + (k - 1) * int64_t{t.TMax}, t.BMax - (K - k) * t.TMin);
    return WriteInterval(lo, hi, left, right);
}

int Gamma(const SeriesTask& t, int32_t n, int32_t k, int32_t& leftGam, int32_t& rightGam) {
    const int64_t K = t.FragNum;
    if (K < 2 || k < 2 || k > K) {
        return 0;
    }
    const int64_t lo = std::max<int64_t>(t.AMin + (k - 2) * int64_t{t.TMin}, int64_t{n} - t.TMax);
    const int64_t hi = std::min<int64_t>(t.AMid + (k - 2) * int64_t{t.TMax}, int64_t{n} - t.TMin);
    return WriteInterval(lo, hi, leftGam, rightGam);
}

int OmegaFree(const SeriesTask& t, int32_t k, int32_t& left, int32_t& right) {
    if (k < 0 || k > t.KMax) {
        return 0;
    }
    const int64_t lo = std::max<int64_t>(t.AMin + (k - 1) * int64_t{t.TMin}, t.BMid - (int64_t{t.KMax} - k) * t.TMax);
    return WriteInterval(lo, t.BMax, left, right);
}

int GammaFree(const SeriesTask& t, int32_t n, int32_t k, int32_t& leftGam, int32_t& rightGam) {
    assert(k >= 1 && k <= t.KMax);
    int32_t freeLeft = 0;
    int32_t freeRight = t.BMax;
    OmegaFree(t, k, freeLeft, freeRight);
    const int64_t lo = std::max<int64_t>(freeLeft, int64_t{n} - t.TMax);
    const int64_t hi = std::min<int64_t>(freeRight, int64_t{n} - t.TMin);
    return WriteInterval(lo, hi, leftGam, rightGam);
}

namespace {

// The least position at which a fragment can have a predecessor.
int64_t FirstFollower(const SeriesTask& t) {
    return std::max<int64_t>(int64_t{t.AMin} + t.TMin, t.BMid - (int64_t{t.KMax} - 2) * t.TMax);
}

}  // namespace

int OmegaFirst(const SeriesTask& t, int32_t& left, int32_t& right) {
    return WriteInterval(t.AMin, std::min<int64_t>(FirstFollower(t) - 1, t.AMid), left, right);
}

int OmegaFirstOrNext(const SeriesTask& t, int32_t& left, int32_t& right) {
    return WriteInterval(FirstFollower(t), t.AMid, left, right);
}

int OmegaNext(const SeriesTask& t, int32_t& left, int32_t& right) {
    return WriteInterval(std::max<int64_t>(int64_t{t.AMid} + 1, FirstFollower(t)), t.BMax, left, right);
}

bool IsAdmissible(const SeriesTask& t, int32_t n) {
    return IsAdmissiblePosition(n, t.AMin, t.AMid, t.BMid, t.BMax, t.TMin, t.TMax);
}

namespace {

int64_t CeilDiv(int64_t x, int64_t y) {
    return x >= 0 ? (x + y - 1) / y : -((-x) / y);
}

/**
 * Positions at distance m = 0..M (M may be -1) before `end` that pass the test toward the last window.
 * In block q = m div tMin they are the offsets 0..slack + q * grow, so whole blocks are counted by an
 * arithmetic series instead of one by one.
 */
int64_t CountTowardLast(int64_t M, int64_t slack, int64_t grow, int64_t tMin) {
    if (M < 0) return 0;
    const auto len = [&](int64_t q) { return std::clamp<int64_t>(slack + q * grow + 1, 0, tMin); };
    const int64_t blocks = (M + 1) / tMin;
    const int64_t rest = (M + 1) % tMin;
    __int128 whole = 0;
    if (grow == 0) {
        whole = static_cast<__int128>(blocks) * len(0);
    } else {
        const int64_t first = std::clamp<int64_t>(CeilDiv(-slack, grow), 0, blocks);               // len > 0 from here
        const int64_t full = std::clamp<int64_t>(CeilDiv(tMin - 1 - slack, grow), first, blocks);  // len = tMin
        const __int128 terms = full - first;
        whole = terms * (slack + 1) + static_cast<__int128>(grow) * (first + full - 1) * terms / 2 +
                static_cast<__int128>(blocks - full) * tMin;
    }
    return static_cast<int64_t>(whole) + std::min(rest, len(blocks));
}

/**
 * The sum of CountTowardLast(M0 - q * tMin, slack, 0, tMin) over q = 0..steps-1, in O(1): with
 * equal distances every term past a negative M is 0, and each step lowers the quotient of M + 1 by
 * tMin by one while keeping its remainder.
 */
int64_t SumTowardLastEqualDistances(int64_t M0, int64_t steps, int64_t slack, int64_t tMin) {
    if (M0 < 0 || steps <= 0) return 0;
    const __int128 terms = std::min(steps, M0 / tMin + 1);
    const __int128 blocks = (M0 + 1) / tMin;
    const int64_t rest = (M0 + 1) % tMin;
    const int64_t len = std::clamp<int64_t>(slack + 1, 0, tMin);
    const __int128 sum =
        terms * blocks * len - static_cast<__int128>(len) * terms * (terms - 1) / 2 + terms * std::min(rest, len);
    return static_cast<int64_t>(sum);
}

}  // namespace

int64_t CountAdmissiblePositions(int32_t start, int32_t aMid, int32_t bMid, int32_t end, int32_t tMin, int32_t tMax) {
    if (tMin <= 0 || tMax <= 0 || start > end) return 0;
    // Position n = start + q * tMin + u passes the test from the first window exactly when
    // u <= (aMid - start) + q * (tMax - tMin), and the test toward the last one likewise with its
    // distance from end. So the first test admits one run of positions per block of tMin, and once a
    // block is full every later one is: walk the runs and count the second test on each in O(1).
    const int64_t grow = int64_t{tMax} - tMin;
    if (grow < 0) {
        // Runs that shrink from block to block have no such shortcut; the dialog never asks for them.
        int64_t count = 0;
        for (int64_t j = start; j <= end; ++j) {
            count += IsAdmissiblePosition(static_cast<int32_t>(j), start, aMid, bMid, end, tMin, tMax) ? 1 : 0;
        }
        return count;
    }
    const int64_t headSlack = int64_t{aMid} - start;
    const int64_t tailSlack = int64_t{end} - bMid;
    const int64_t blocks = (int64_t{end} - start) / tMin;
    int64_t q = 0;
    if (headSlack < 0) {
        if (grow == 0) return 0;
        q = CeilDiv(-headSlack, grow);
    }
    if (grow == 0) {
        // Equal distances keep every run as wide as the first, so the runs ending before `end` are
        // summed at once: a walk over them would take seconds for a sequence of billions of samples.
        const int64_t width = headSlack;
        if (width < tMin - 1) {
            const int64_t span = int64_t{end} - start - width;  // q * tMin < span: the run ends before `end`
            const int64_t before = span <= 0 ? 0 : std::min(blocks + 1, CeilDiv(span, tMin));
            int64_t count = SumTowardLastEqualDistances(int64_t{end} - start, before, tailSlack, tMin) -
                            SumTowardLastEqualDistances(int64_t{end} - start - width - 1, before, tailSlack, tMin);
            if (before <= blocks) {
                count += CountTowardLast(int64_t{end} - start - before * tMin, tailSlack, 0, tMin);
            }
            return count;
        }
    }
    int64_t count = 0;
    for (; q <= blocks; ++q) {
        const int64_t a = start + q * int64_t{tMin};
        const int64_t width = headSlack + q * grow;
        const int64_t b = width >= tMin - 1 ? end : std::min<int64_t>(end, a + width);
        count += CountTowardLast(end - a, tailSlack, grow, tMin) - CountTowardLast(end - b - 1, tailSlack, grow, tMin);
        if (b == end) break;
    }
    return count;
}

int CheckParams(int32_t start, int32_t aMid, int32_t bMid, int32_t end, int32_t tMin, int32_t tMax) {
    const int64_t count = CountAdmissiblePositions(start, aMid, bMid, end, tMin, tMax);
    if (count == 0) {
        return 0;
    }
    return count == int64_t{end} - start + 1 ? 1 : 2;
}

bool HasArrangement(const SeriesTask& task, int32_t m) {
    if (m < 1) {
        return false;
    }
    SeriesTask probe;
    probe.AMin = task.AMin;
    probe.AMid = task.AMid;
    probe.BMid = task.BMid;
    probe.BMax = task.BMax;
    probe.TMin = task.TMin;
    probe.TMax = task.TMax;
    probe.FragNum = m;
    int32_t left = 0;
    int32_t right = 0;
    // The positions reachable by the last fragment form one interval; it is empty exactly when no
    // arrangement of m fragments fits. A single fragment must also sit in both windows at once.
    return Omega(probe, m, left, right) == 1;
}

}  // namespace quorvane
