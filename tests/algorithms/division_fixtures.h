#pragma once

// What the division tests share: the price of an arrangement and the samples it shows, both
// computed here from the raw letters and samples (never through the divisions' own tables), and
// the properties every answer of a division must have whatever its tie rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_task.h"

namespace quorvane::division_fixtures {

inline std::size_t At(int32_t i) {
    return static_cast<std::size_t>(i);
}

/** A draw from lo..hi (hi - lo below 2^30), two of the generator's 15-bit values wide. */
inline int32_t DrawBetween(Lcg& rng, int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>((int64_t{rng.Next()} * 32768 + rng.Next()) % (int64_t{hi} - lo + 1));
}

/**
 * A task on the given bounds with S of the program's letters drawn from `seed` and N samples then
 * drawn from -amplitude..amplitude (amplitude below 2^29): the inputs on which tests set a
 * division's ways of filling side by side.
 */
inline SeriesTask RandomLettersTask(int32_t n, int32_t aMid, int32_t bMid, int32_t tMin, int32_t tMax, int32_t S,
                                    uint32_t seed, int32_t amplitude) {
    SeriesTask task;
    task.SetBounds(n, aMid, bMid, tMin, tMax, kPresetFragLen);
    Lcg start;
    task.Alphabet = BuildAlphabet(start);
    Lcg rng;
    rng.Seed(seed);
    std::vector<int32_t> letters;
    for (int32_t s = 0; s < S; ++s) {
        letters.push_back(static_cast<int32_t>(rng.Next() % kStandardLetterCount) + 1);
    }
    task.Pattern = MakeWord(letters);
    task.Observable.Length = n;
    task.Observable.Samples.resize(At(n));
    for (int32_t& v : task.Observable.Samples) {
        v = DrawBetween(rng, -amplitude, amplitude);
    }
    return task;
}

/** The letter samples of pattern letter s (1-based). */
inline const std::vector<int32_t>& LetterOfSeries(const SeriesTask& task, int32_t s) {
    const int32_t letter = task.Pattern->Items[At(s)];
    return task.Alphabet->Shapes[At(letter)]->Samples;
}

/** sum w^2 - 2 sum w y[n+j] for the letter of series s placed at n, over j = 0..FragLen-1. */
inline int64_t LocalCost(const SeriesTask& task, int32_t n, int32_t s) {
    const std::vector<int32_t>& w = LetterOfSeries(task, s);
    int64_t cost = 0;
    for (int32_t j = 0; j < task.FragLen; ++j) {
        const int64_t wj = w[At(j)];
        cost += wj * wj - 2 * wj * task.Observable.Samples[At(n + j)];
    }
    return cost;
}

/**
 * The series (1-based) of every fragment 1..FragCount, read from SeriesEnd[1..S]; entry 0 unused.
 * Assumes the series ends have already been checked to increase and to end at FragCount.
 */
inline std::vector<int32_t> SeriesOfFragments(const SeriesSignal& division, int32_t seriesCount) {
    std::vector<int32_t> series(At(division.FragCount) + 1, 0);
    int32_t s = 1;
    for (int32_t p = 1; p <= division.FragCount; ++p) {
        while (s < seriesCount && p > division.SeriesEnd[At(s)]) {
            ++s;
        }
        series[At(p)] = s;
    }
    return series;
}

/** Sum of the local costs of an arrangement with its series, priced on the task's Observable. */
inline int64_t PriceOf(const SeriesTask& task, const SeriesSignal& division) {
    const std::vector<int32_t> series = SeriesOfFragments(division, task.Pattern->Count);
    int64_t total = 0;
    for (int32_t p = 1; p <= division.FragCount; ++p) {
        total += LocalCost(task, division.Pos[At(p)], series[At(p)]);
    }
    return total;
}

/** N samples: each fragment shows its series' letter from its position on, zeros elsewhere. */
inline std::vector<int32_t> Rendering(const SeriesTask& task, const SeriesSignal& division) {
    std::vector<int32_t> samples(At(task.N), 0);
    const std::vector<int32_t> series = SeriesOfFragments(division, task.Pattern->Count);
    for (int32_t p = 1; p <= division.FragCount; ++p) {
        const std::vector<int32_t>& w = LetterOfSeries(task, series[At(p)]);
        for (int32_t j = 0; j < task.FragLen; ++j) {
            samples[At(division.Pos[At(p)] + j)] = w[At(j)];
        }
    }
    return samples;
}

inline std::string Join(const std::vector<int32_t>& values, std::size_t from = 0) {
    std::ostringstream out;
    for (std::size_t i = from; i < values.size(); ++i) {
        out << (i > from ? "," : "") << values[i];
    }
    return out.str();
}

/**
 * True when task.Estimation is an answer a division may give: an admissible arrangement (exactly
 * `knownCount` fragments, or any count S..KMax when `knownCount` is 0), series ends increasing
 * strictly up to SeriesEnd[S] = FragCount, a price equal to `cost`, and samples that show it.
 */
inline testing::AssertionResult IsValidDivision(const SeriesTask& task, int64_t cost, int32_t knownCount) {
    const SeriesSignal& est = task.Estimation;
    const int32_t M = est.FragCount;
    const int32_t S = task.Pattern->Count;
    if (knownCount > 0 ? M != knownCount : (M < S || M > task.KMax)) {
        return testing::AssertionFailure()
               << "fragment count " << M << " (known " << knownCount << ", S " << S << ", KMax " << task.KMax << ")";
    }
    if (est.Pos.size() < At(M) + 1 || est.SeriesEnd.size() < At(S) + 1) {
        return testing::AssertionFailure()
               << "Pos has " << est.Pos.size() << " entries, SeriesEnd " << est.SeriesEnd.size();
    }
    const std::vector<int32_t> pos(est.Pos.begin(), est.Pos.begin() + M + 1);
    const std::vector<int32_t> ends(est.SeriesEnd.begin(), est.SeriesEnd.begin() + S + 1);
    auto failure = [&]() {
        return testing::AssertionFailure() << "Pos " << Join(pos, 1) << ", SeriesEnd " << Join(ends, 1) << ": ";
    };
    if (pos[1] < task.AMin || pos[1] > task.AMid) {
        return failure() << "first fragment outside " << task.AMin << ".." << task.AMid;
    }
    if (pos[At(M)] < task.BMid || pos[At(M)] > task.BMax) {
        return failure() << "last fragment outside " << task.BMid << ".." << task.BMax;
    }
    for (int32_t p = 2; p <= M; ++p) {
        const int32_t d = pos[At(p)] - pos[At(p - 1)];
        if (d < task.TMin || d > task.TMax) {
            return failure() << "fragments " << p - 1 << " and " << p << " are " << d << " apart";
        }
    }
    int32_t previous = 0;
    for (int32_t s = 1; s <= S; ++s) {
        if (ends[At(s)] <= previous) {
            return failure() << "series " << s << " is empty";
        }
        previous = ends[At(s)];
    }
    if (ends[At(S)] != M) {
        return failure() << "the last series does not end at fragment " << M;
    }
    const int64_t price = PriceOf(task, est);
    if (price != cost) {
        return failure() << "priced at " << price << " but the division returned " << cost;
    }
    if (est.Length != task.N || est.Samples != Rendering(task, est)) {
        return failure() << "Samples do not show the arrangement";
    }
    return testing::AssertionSuccess();
}

}  // namespace quorvane::division_fixtures
