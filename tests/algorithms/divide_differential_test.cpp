// The fast divisions against the table-by-table ones they replace, on thousands of random
// problems: the cost, every entry of Pos and SeriesEnd, the fragment count, the samples and the
// "something wrong with Omega" output must be identical, ties included. The problems are small
// hand-made geometries (many of them without any admissible arrangement, where only the rules for
// missing values decide the answer), series made by the generator on geometries the parameters
// dialog accepts, and data built to tie: one letter in every series, zero letters, flat samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/params_check.h"
#include "algorithms/reference/divide_reference.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_generator.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

using division_fixtures::At;
using division_fixtures::DrawBetween;
using division_fixtures::Join;

#if defined(__SANITIZE_ADDRESS__)
constexpr int32_t kScale = 5;  // the sanitizers slow the straightforward form down the most
#else
constexpr int32_t kScale = 1;
#endif

/** An independent copy of everything a division reads. */
void CopyInput(const SeriesTask& from, SeriesTask& to) {
    TaskGeometry::Of(from).ApplyTo(to);
    to.Pattern = std::make_unique<Word>();
    to.Pattern->Fill(from.Pattern->Count);
    to.Pattern->Items = from.Pattern->Items;
    std::vector<std::vector<int32_t>> letters;
    for (int32_t l = 1; l <= from.Alphabet->LetterCount; ++l) {
        letters.push_back(from.Alphabet->Shapes[At(l)]->Samples);
    }
    to.Alphabet = MakeAlphabet(letters);
    to.Observable = from.Observable;
    to.Unobservable.FragCount = from.Unobservable.FragCount;
}

std::string Describe(const SeriesTask& t) {
    std::ostringstream out;
    out << "N=" << t.N << " L=" << t.FragLen << " TMin=" << t.TMin << " TMax=" << t.TMax << " AMid=" << t.AMid
        << " BMid=" << t.BMid << " BMax=" << t.BMax << " KMax=" << t.KMax << " K=" << t.Unobservable.FragCount
        << " pattern=(" << Join(t.Pattern->Items, 1) << ")";
    if (t.N <= 80) {
        out << " letters=";
        for (int32_t l = 1; l <= t.Alphabet->LetterCount; ++l) {
            out << "(" << Join(t.Alphabet->Shapes[At(l)]->Samples) << ")";
        }
        out << " y=(" << Join(t.Observable.Samples) << ")";
    }
    return out.str();
}

testing::AssertionResult SameDivision(const SeriesTask& problem, bool known) {
    SeriesTask fast;
    SeriesTask straight;
    CopyInput(problem, fast);
    CopyInput(problem, straight);
    std::ostringstream fastDiag;
    std::ostringstream straightDiag;
    const int64_t fastCost = known ? DivideKnown(fast, fastDiag) : DivideUnknown(fast);
    const int64_t straightCost =
        known ? reference::DivideKnown(straight, straightDiag) : reference::DivideUnknown(straight);
    const SeriesSignal& a = fast.Estimation;
    const SeriesSignal& b = straight.Estimation;
    auto failure = [&](const char* what) {
        return testing::AssertionFailure() << (known ? "known" : "unknown") << " count, " << what << " differ";
    };
    if (fastCost != straightCost) {
        return failure("costs") << ": " << fastCost << " against " << straightCost;
    }
    if (fastDiag.str() != straightDiag.str()) {
        return failure("diagnostics") << ": \"" << fastDiag.str() << "\" against \"" << straightDiag.str() << "\"";
    }
    if (a.FragCount != b.FragCount || a.Length != b.Length) {
        return failure("counts") << ": " << a.FragCount << "/" << a.Length << " against " << b.FragCount << "/"
                                 << b.Length;
    }
    if (a.Pos != b.Pos) {
        return failure("positions") << ": (" << Join(a.Pos) << ") against (" << Join(b.Pos) << ")";
    }
    if (a.SeriesEnd != b.SeriesEnd) {
        return failure("series ends") << ": (" << Join(a.SeriesEnd) << ") against (" << Join(b.SeriesEnd) << ")";
    }
    if (a.Samples != b.Samples) {
        return failure("samples");
    }
    return testing::AssertionSuccess();
}

enum class Kind {
    Tiny,         // hand-made geometries of up to 60 samples, arrangement or not
    TinyZero,     // the same with all-zero letters: every local cost is 0
    Generated,    // the generator's series on a geometry the dialog accepts, with noise
    OneLetter,    // the same pattern letter in every series, little or no noise
    FlatSamples,  // one letter everywhere and an all-zero observable: every arrangement of a count ties
};

struct Family {
    const char* Name;
    uint32_t Seed;
    int32_t Problems;
    Kind Shape;
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.Name;
}

std::string FamilyName(const testing::TestParamInfo<Family>& family) {
    return family.param.Name;
}

void SetPattern(SeriesTask& task, const std::vector<int32_t>& letters) {
    task.Pattern = MakeWord(letters);
}

void DrawTiny(Lcg& rng, bool zeroLetters, SeriesTask& task) {
    const int32_t L = DrawBetween(rng, 1, 4);
    const int32_t tMin = DrawBetween(rng, L + 1, L + 4);
    const int32_t tMax = DrawBetween(rng, tMin, tMin + 6);
    const int32_t n = DrawBetween(rng, L, 60);
    task.SetBounds(n, DrawBetween(rng, 0, n - L), DrawBetween(rng, 0, n - L), tMin, tMax, L);
    std::vector<std::vector<int32_t>> letters(At(DrawBetween(rng, 1, 4)), std::vector<int32_t>(At(L), 0));
    for (auto& letter : letters) {
        for (auto& v : letter) {
            v = zeroLetters ? 0 : DrawBetween(rng, -3, 3);
        }
    }
    task.Alphabet = MakeAlphabet(letters);
    std::vector<int32_t> pattern(At(DrawBetween(rng, 1, std::min(task.KMax, 5))));
    for (auto& p : pattern) {
        p = DrawBetween(rng, 1, static_cast<int32_t>(letters.size()));
    }
    SetPattern(task, pattern);
    task.Observable.Length = n;
    task.Observable.Samples.assign(At(n), 0);
    for (auto& v : task.Observable.Samples) {
        v = DrawBetween(rng, -6, 6);
    }
    task.FragNum = DrawBetween(rng, task.Pattern->Count, task.KMax);
    task.Unobservable.FragCount = task.FragNum;
}

// A geometry the series parameters dialog accepts, with at least `letters` fragments of room.
void DrawDialogGeometry(Lcg& rng, int32_t letters, SeriesTask& task) {
    for (;;) {
        SeriesParams p;
        p.TMin = DrawBetween(rng, 21, 70);
        p.TMax = DrawBetween(rng, p.TMin, p.TMin + 150);
        p.BMax = DrawBetween(rng, p.TMax, 900);
        p.AMid = DrawBetween(rng, 0, std::min(p.TMax, p.BMax));
        p.BMid = DrawBetween(rng, std::max(0, p.BMax - p.TMax - 40), p.BMax);
        if (!CheckSeriesParams(p, 0, kPresetFragLen).empty()) {
            continue;
        }
        task.SetBounds(p.BMax + kPresetFragLen, p.AMid, p.BMid, p.TMin, p.TMax, kPresetFragLen);
        if (task.KMax >= letters) {
            return;
        }
    }
}

void DrawGenerated(Lcg& rng, Kind kind, SeriesTask& task) {
    task.Alphabet = BuildAlphabet(rng);
    const int32_t letters = DrawBetween(rng, 1, kind == Kind::Generated ? 10 : 6);
    DrawDialogGeometry(rng, letters, task);
    const int32_t letter = DrawBetween(rng, 1, kStandardLetterCount);
    std::vector<int32_t> pattern(At(letters), letter);
    if (kind == Kind::Generated) {
        for (auto& p : pattern) {
            p = DrawBetween(rng, 1, kStandardLetterCount);
        }
    }
    SetPattern(task, pattern);
    if (!BuildSeries(task, rng)) {
        return;  // no room for the last fragment: the caller draws again
    }
    const int32_t levels[] = {0, 0, 10, 50, 150, 210, 1000};
    task.NoiseLevel = kind == Kind::Generated ? levels[DrawBetween(rng, 0, 6)] : DrawBetween(rng, 0, 1) * 3;
    AddNoise(task.Observable, task.NoiseLevel, task.Unobservable, task.Noise, rng);
    if (kind == Kind::FlatSamples) {
        std::fill(task.Observable.Samples.begin(), task.Observable.Samples.end(), 0);
    }
    // Half of the known-count problems ask for another count than the generator drew.
    if (DrawBetween(rng, 0, 1) == 1) {
        task.FragNum = DrawBetween(rng, letters, task.KMax);
    }
    task.Unobservable.FragCount = task.FragNum;
}

class DivideDifferential : public testing::TestWithParam<Family> {};

TEST_P(DivideDifferential, FastAndStraightforwardFormsAgreeBitForBit) {
    const Family& family = GetParam();
    Lcg rng;
    rng.Seed(family.Seed);
    for (int32_t i = 0; i < family.Problems / kScale; ++i) {
        SeriesTask task;
        if (family.Shape == Kind::Tiny || family.Shape == Kind::TinyZero) {
            DrawTiny(rng, family.Shape == Kind::TinyZero, task);
        } else {
            DrawGenerated(rng, family.Shape, task);
            if (task.Observable.Samples.empty()) {
                continue;
            }
        }
        for (bool known : {true, false}) {
            ASSERT_TRUE(SameDivision(task, known)) << "problem " << i << ": " << Describe(task);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, DivideDifferential,
                         testing::Values(Family{"TinyGeometries", 101, 4000, Kind::Tiny},
                                         Family{"TinyZeroLetters", 211, 1000, Kind::TinyZero},
                                         Family{"GeneratedWithNoise", 307, 1200, Kind::Generated},
                                         Family{"OneLetterInEverySeries", 401, 600, Kind::OneLetter},
                                         Family{"FlatSamples", 503, 400, Kind::FlatSamples}),
                         FamilyName);

}  // namespace
}  // namespace quorvane
