#include "core/series_generator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "tests/support/task_builders.h"

namespace quorvane {
namespace {

using testing::MakeWord;
using testing::StandardAlphabet;

// A task on the standard alphabet (start state) with a preset geometry, ready for BuildSeries.
SeriesTask PresetTask(int32_t n, const std::vector<int32_t>& pattern) {
    SeriesTask t;
    t.Alphabet = StandardAlphabet();
    t.SetGeometry(n, 40, 135, 20);
    t.SetBounds(t.BMax + t.FragLen, t.AMid, t.BMid, t.TMin, t.TMax, 20);
    t.Pattern = MakeWord(pattern);
    return t;
}

void ExpectValidSeries(const SeriesTask& t, int32_t k) {
    const SeriesSignal& u = t.Unobservable;
    const int32_t m = t.FragNum;
    ASSERT_EQ(u.FragCount, m);
    ASSERT_GE(m, std::max(k, t.KMin));
    ASSERT_LE(m, t.KMax);
    ASSERT_EQ(u.Length, t.N);
    ASSERT_EQ(static_cast<int32_t>(u.Samples.size()), t.N);
    EXPECT_EQ(u.Pos[0], 0);
    EXPECT_GE(u.Pos[1], t.AMin);
    EXPECT_LE(u.Pos[1], t.AMid);
    for (int32_t i = 2; i <= m; ++i) {
        const int32_t d = u.Pos[static_cast<std::size_t>(i)] - u.Pos[static_cast<std::size_t>(i - 1)];
        EXPECT_GE(d, t.TMin);
        EXPECT_LE(d, t.TMax);
    }
    EXPECT_GE(u.Pos[static_cast<std::size_t>(m)], t.BMid);
    EXPECT_LE(u.Pos[static_cast<std::size_t>(m)], t.BMax);
    ASSERT_EQ(static_cast<int32_t>(u.SeriesEnd.size()), k + 1);
    EXPECT_EQ(u.SeriesEnd[0], 0);
    for (int32_t s = 1; s <= k; ++s) {
        EXPECT_GT(u.SeriesEnd[static_cast<std::size_t>(s)], u.SeriesEnd[static_cast<std::size_t>(s - 1)]);
    }
    EXPECT_EQ(u.SeriesEnd[static_cast<std::size_t>(k)], m);
}

TEST(BuildSeriesTest, GuaranteesHoldOverManySeedsForEveryPreset) {
    struct Case {
        int32_t n;
        std::vector<int32_t> pattern;
    };
    const std::vector<Case> cases = {
        {200, {3}},
        {200, {3, 11, 5}},
        {200, {1, 2, 3, 4, 5}},
        {600, {7}},
        {600, {7, 8, 9, 10, 16, 21}},
        {1200, {13}},
        {1200, std::vector<int32_t>(30, 4)},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 0; seed < 300; ++seed) {
            SeriesTask t = PresetTask(c.n, c.pattern);
            Lcg rng;
            rng.Seed(seed * 2654435761u);
            ASSERT_TRUE(BuildSeries(t, rng)) << "preset " << c.n << " seed " << seed;
            ExpectValidSeries(t, static_cast<int32_t>(c.pattern.size()));
        }
    }
}

TEST(BuildSeriesTest, FirstDrawsAreTheCountThenTheGaps) {
    // Replays the first draws: FragNum from the first, the gaps from the next ones. Seeds whose
    // gaps need a correction are skipped; the remaining ones pin the order of the draws.
    int checked = 0;
    for (uint32_t seed = 1; seed < 400; ++seed) {
        SeriesTask t = PresetTask(600, {1, 2});
        Lcg rng;
        rng.Seed(seed);
        ASSERT_TRUE(BuildSeries(t, rng));
        Lcg replay;
        replay.Seed(seed);
        const int32_t m = 4 + replay.Next() % (15 - 4 + 1);
        ASSERT_EQ(t.FragNum, m);
        std::vector<int32_t> pos(static_cast<std::size_t>(m) + 1, 0);
        pos[1] = replay.Next() % 116;
        for (int32_t i = 2; i <= m; ++i) {
            pos[static_cast<std::size_t>(i)] = pos[static_cast<std::size_t>(i - 1)] + replay.Next() % 96 + 40;
        }
        if (pos[static_cast<std::size_t>(m)] < 465 || pos[static_cast<std::size_t>(m)] > 580) {
            continue;
        }
        ++checked;
        EXPECT_EQ(std::vector<int32_t>(t.Unobservable.Pos.begin(), t.Unobservable.Pos.begin() + m + 1), pos);
        // With two letters the one cut is the next draw.
        EXPECT_EQ(t.Unobservable.SeriesEnd[1], replay.Next() % (m - 1) + 1);
    }
    EXPECT_GT(checked, 5);
}

TEST(BuildSeriesTest, OneLetterAndOneFragmentPerSeries) {
    SeriesTask one = PresetTask(600, {9});
    Lcg rng;
    rng.Seed(7);
    ASSERT_TRUE(BuildSeries(one, rng));
    EXPECT_EQ(one.Unobservable.SeriesEnd, (std::vector<int32_t>{0, one.FragNum}));

    // K = KMax forces M = K, so every series has exactly one fragment.
    SeriesTask full = PresetTask(200, {1, 3, 5, 7, 9});
    ASSERT_TRUE(BuildSeries(full, rng));
    EXPECT_EQ(full.FragNum, 5);
    EXPECT_EQ(full.Unobservable.SeriesEnd, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(BuildSeriesTest, ThreeLettersOnThe200PresetDrawThreeToFiveFragments) {
    std::vector<int> seen(6, 0);
    for (uint32_t seed = 0; seed < 200; ++seed) {
        SeriesTask t = PresetTask(200, {2, 4, 6});
        Lcg rng;
        rng.Seed(seed);
        ASSERT_TRUE(BuildSeries(t, rng));
        ASSERT_GE(t.FragNum, 3);
        ASSERT_LE(t.FragNum, 5);
        ++seen[static_cast<std::size_t>(t.FragNum)];
    }
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
    EXPECT_GT(seen[5], 0);
}

TEST(BuildSeriesTest, RefusesWithoutLoopingOrDividingByZero) {
    Lcg rng;
    // A pattern longer than KMax.
    SeriesTask tooLong = PresetTask(200, {1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(BuildSeries(tooLong, rng));
    // KMin above KMax leaves no count to draw.
    SeriesTask noCount = PresetTask(200, {1});
    noCount.KMin = noCount.KMax + 1;
    EXPECT_FALSE(BuildSeries(noCount, rng));
    // Gaps can never reach the last window: PlaceFragments must refuse, not loop.
    SeriesTask noRoom = PresetTask(200, {1});
    noRoom.BMid = 190;
    noRoom.FragNum = 1;
    noRoom.Unobservable.Pos.assign(6, 0);
    EXPECT_FALSE(PlaceFragments(noRoom, rng));
    // An empty pattern cannot be rendered.
    SeriesTask empty = PresetTask(200, {});
    EXPECT_FALSE(BuildSeries(empty, rng));
}

TEST(BuildSeriesTest, BeyondTheDrawsReachTheCorrectionsCannotLoopForever) {
    // 40000 fragments: a draw "mod M" picks only gaps 1..32768, so the last 7232 keep their first
    // draw (about 87 each) and the sum can no longer come down to BMax. Placement must give up.
    SeriesTask t = PresetTask(200, {1});
    t.AMid = 0;
    t.TMin = 40;
    t.TMax = 135;
    t.BMid = 39999 * 40;
    t.BMax = 39999 * 40 + 40;
    t.KMin = 40000;
    t.KMax = 40000;
    t.FragNum = 40000;
    t.Unobservable.Pos.assign(40001, 0);
    Lcg rng;
    rng.Seed(5);
    EXPECT_FALSE(PlaceFragments(t, rng));

    // Where the uncorrected gaps leave room, placement still succeeds and keeps every bound.
    t.BMid = 3500000;
    t.BMax = 3600000;
    t.N = t.BMax + 20;
    t.KMax = t.BMax / 40 + 1;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        rng.Seed(seed);
        t.Unobservable.Pos.assign(static_cast<std::size_t>(t.KMax) + 1, 0);
        t.FragNum = 40000;
        ASSERT_TRUE(PlaceFragments(t, rng));
        EXPECT_GE(t.Unobservable.Pos[40000], t.BMid);
        EXPECT_LE(t.Unobservable.Pos[40000], t.BMax);
    }
}

TEST(RenderSamplesTest, FragmentsShowTheirSeriesLetter) {
    const auto alphabet = StandardAlphabet();
    SeriesSignal s;
    s.Length = 200;
    s.FragCount = 2;
    s.Pos = {0, 10, 140};
    s.SeriesEnd = {0, 1, 2};
    RenderSamples(s, *alphabet, *MakeWord({3, 11}));
    std::vector<int32_t> expected(200, 0);
    for (int i = 0; i < 20; ++i) {
        expected[static_cast<std::size_t>(10 + i)] = alphabet->Shapes[3]->Samples[static_cast<std::size_t>(i)];
        expected[static_cast<std::size_t>(140 + i)] = alphabet->Shapes[11]->Samples[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(s.Samples, expected);

    s.SeriesEnd = {0, 2};
    RenderSamples(s, *alphabet, *MakeWord({3}));
    for (int i = 0; i < 20; ++i) {
        expected[static_cast<std::size_t>(140 + i)] = alphabet->Shapes[3]->Samples[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(s.Samples, expected);
}

TEST(RenderSamplesTest, MalformedRecordsAreSkippedNotRead) {
    const auto alphabet = StandardAlphabet();
    SeriesSignal s;
    s.Length = 50;
    s.FragCount = 3;
    s.Pos = {0, -1, 60};  // fewer entries than fragments, one before the start, one past the end
    s.SeriesEnd = {0, 5};
    RenderSamples(s, *alphabet, *MakeWord({22}));
    EXPECT_EQ(s.Samples, std::vector<int32_t>(50, 0));
}

// The samples as a record describes them, one sample at a time: fragment j + 1 takes over at the
// sample where its position is, once fragment j has, and series k + 1 at the fragment after
// SeriesEnd[k]; a sample shows its fragment's letter where the letter has a sample.
std::vector<int32_t> SampleBySample(const SeriesSignal& signal, const Alphabet& alphabet, const Word& pattern) {
    std::vector<int32_t> out(static_cast<std::size_t>(std::max(signal.Length, 0)), 0);
    const int64_t fragments = std::min<int64_t>(signal.FragCount, static_cast<int64_t>(signal.Pos.size()) - 1);
    if (fragments < 1) {
        return out;
    }
    const int64_t seriesCount = static_cast<int64_t>(signal.SeriesEnd.size()) - 1;
    int64_t j = 0;
    int64_t k = 1;
    for (int64_t i = std::max(signal.Pos[1], 0); i < signal.Length; ++i) {
        if (j < fragments && i == signal.Pos[static_cast<std::size_t>(j + 1)]) {
            ++j;
            if (k <= seriesCount && j == signal.SeriesEnd[static_cast<std::size_t>(k)] + 1) {
                ++k;
            }
        }
        if (j == 0 || k > pattern.Count) {
            continue;
        }
        const int64_t d = i - signal.Pos[static_cast<std::size_t>(j)];
        const int32_t letter = pattern.Items[static_cast<std::size_t>(k)];
        if (d < 0 || d >= alphabet.LetterLength || letter < 1 || letter > alphabet.LetterCount) {
            continue;
        }
        const Signal& shape = *alphabet.Shapes[static_cast<std::size_t>(letter)];
        if (d < shape.Length) {
            out[static_cast<std::size_t>(i)] = shape.Samples[static_cast<std::size_t>(d)];
        }
    }
    return out;
}

// Records of every kind, well formed or not: positions in order or out of it, repeated, before the
// start and past the end, series ends anywhere, more fragments than positions, letters outside
// the alphabet; each rendered as the sample-by-sample walk renders it.
TEST(RenderSamplesTest, EveryRecordRendersAsTheSampleBySampleWalk) {
    const auto alphabet = StandardAlphabet();
    Lcg rng;
    rng.Seed(4242);
    const auto draw = [&rng](int32_t lo, int32_t hi) {
        return lo + static_cast<int32_t>((int64_t{rng.Next()} * 32768 + rng.Next()) % (int64_t{hi} - lo + 1));
    };
    for (int trial = 0; trial < 3000; ++trial) {
        SeriesSignal s;
        s.Length = draw(0, 400);
        const int32_t count = draw(0, 12);
        s.FragCount = draw(0, 14);
        s.Pos.assign(static_cast<std::size_t>(count) + 1, 0);
        int32_t at = draw(-30, 60);
        const bool ordered = draw(0, 3) != 0;
        for (int32_t f = 1; f <= count; ++f) {
            s.Pos[static_cast<std::size_t>(f)] = ordered ? at : draw(-40, 440);
            at += draw(0, 3) == 0 ? 0 : draw(1, 60);
        }
        const int32_t series = draw(0, 4);
        s.SeriesEnd.assign(static_cast<std::size_t>(series) + 1, 0);
        for (int32_t k = 1; k <= series; ++k) {
            s.SeriesEnd[static_cast<std::size_t>(k)] = draw(-1, count + 1);
        }
        std::vector<int32_t> letters;
        for (int32_t k = 0; k < std::max(series, 1); ++k) {
            letters.push_back(draw(0, 23));
        }
        const auto pattern = MakeWord(letters);
        const std::vector<int32_t> expected = SampleBySample(s, *alphabet, *pattern);
        RenderSamples(s, *alphabet, *pattern);
        ASSERT_EQ(s.Samples, expected) << "trial " << trial;
    }
}

TEST(AddNoiseTest, LevelZeroKeepsTheSignalButTakesTheDraws) {
    SeriesTask t = PresetTask(200, {3, 5});
    Lcg rng;
    rng.Seed(11);
    ASSERT_TRUE(BuildSeries(t, rng));
    const uint32_t before = rng.State();  // the draws are still taken
    AddNoise(t.Observable, 0.0, t.Unobservable, t.Noise, rng);
    EXPECT_EQ(t.Noise.Samples, std::vector<int32_t>(200, 0));
    EXPECT_EQ(t.Observable.Samples, t.Unobservable.Samples);
    EXPECT_EQ(t.Observable.Length, 200);
    EXPECT_EQ(t.Noise.Length, 200);
    EXPECT_NE(rng.State(), before);
}

// A seed whose first draw is `wanted`.
uint32_t SeedDrawing(int32_t wanted) {
    for (uint32_t seed = 0;; ++seed) {
        Lcg probe;
        probe.Seed(seed);
        if (probe.Next() == wanted) {
            return seed;
        }
    }
}

TEST(AddNoiseTest, SeedOneGivesTheRecordedSamples) {
    // Recorded from this generator at level 50: a sine sample, a cosine sample and a sine again, each
    // from its own pair of draws (41, 18467 for the first), cut toward zero.
    Signal source;
    source.Length = 3;
    source.Samples = {100, -100, 0};
    Lcg rng;
    rng.Seed(1);
    Signal observable;
    Signal noise;
    AddNoise(observable, 50.0, source, noise, rng);
    EXPECT_EQ(noise.Samples, (std::vector<int32_t>{-71, 32, 6}));
    EXPECT_EQ(observable.Samples, (std::vector<int32_t>{29, -68, 6}));
}

TEST(AddNoiseTest, UniformEdgesOfTheFirstDraw) {
    Signal source;
    source.Length = 1;
    source.Samples = {7};
    // r = 32767 gives u1 = 1 and a noise sample of 0.
    {
        Lcg rng;
        rng.Seed(SeedDrawing(32767));
        Signal observable;
        Signal noise;
        AddNoise(observable, 1000.0, source, noise, rng);
        EXPECT_EQ(noise.Samples[0], 0);
        EXPECT_EQ(observable.Samples[0], 7);
    }
    // r = 0 is drawn again: three draws in all for one sample.
    {
        const uint32_t seed = SeedDrawing(0);
        Lcg rng;
        rng.Seed(seed);
        Signal observable;
        Signal noise;
        AddNoise(observable, 1000.0, source, noise, rng);
        Lcg replay;
        replay.Seed(seed);
        replay.Next();
        replay.Next();
        replay.Next();
        EXPECT_EQ(rng.State(), replay.State());
    }
}

// Every sample is the Box-Muller expression computed in place, from the same draws, at levels from
// a fraction to beyond the 32-bit range: 200,000 samples cover every value a draw can take.
TEST(AddNoiseTest, EverySampleIsTheExpressionOfItsDraws) {
    constexpr int32_t kLength = 200000;
    Signal source;
    source.Length = kLength;
    source.Samples.assign(kLength, 0);
    for (double level : {0.37, 50.0, 12345.678, 3.0e9}) {
        SCOPED_TRACE(level);
        Lcg rng;
        rng.Seed(77);
        Signal observable;
        Signal noise;
        AddNoise(observable, level, source, noise, rng);
        Lcg replay;
        replay.Seed(77);
        int32_t differences = 0;
        for (int32_t i = 0; i < kLength; ++i) {
            int32_t r = replay.Next();
            while (r == 0) {
                r = replay.Next();
            }
            const double u1 = r / 32767.0;
            const double u2 = replay.Next() / 32767.0;
            const double t = i % 2 == 0 ? std::sin(6.283185307179586 * u2) : std::cos(6.283185307179586 * u2);
            const double x = std::sqrt(std::log(u1) * -2.0) * level * t;
            const int32_t expected = x >= 2147483647.0    ? std::numeric_limits<int32_t>::max()
                                     : x <= -2147483648.0 ? std::numeric_limits<int32_t>::min()
                                                          : static_cast<int32_t>(x);
            differences += noise.Samples[static_cast<std::size_t>(i)] != expected ? 1 : 0;
        }
        EXPECT_EQ(differences, 0);
        EXPECT_EQ(rng.State(), replay.State());
    }
}

TEST(AddNoiseTest, HugeLevelsSaturateInsteadOfOverflowing) {
    Signal source;
    source.Length = 400;
    source.Samples.assign(400, 150);
    Lcg rng;
    rng.Seed(3);
    Signal observable;
    Signal noise;
    AddNoise(observable, 2147483647.0, source, noise, rng);
    bool saturated = false;
    for (int i = 0; i < 400; ++i) {
        const int64_t sum =
            int64_t{source.Samples[static_cast<std::size_t>(i)]} + noise.Samples[static_cast<std::size_t>(i)];
        const int64_t clamped =
            std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        EXPECT_EQ(observable.Samples[static_cast<std::size_t>(i)], clamped);
        saturated = saturated || noise.Samples[static_cast<std::size_t>(i)] == std::numeric_limits<int32_t>::max() ||
                    noise.Samples[static_cast<std::size_t>(i)] == std::numeric_limits<int32_t>::min();
    }
    EXPECT_TRUE(saturated);
}

// A raised stop flag ends generation and noise; an unraised one changes no draw.
TEST(StopRequestTest, RaisedFlagStopsGenerationAndNoiseUnraisedChangesNothing) {
    std::atomic<bool> stop{false};
    SeriesTask watched = PresetTask(1200, {3, 11, 5});
    SeriesTask plain = PresetTask(1200, {3, 11, 5});
    Lcg watchedRng;
    Lcg plainRng;
    watchedRng.Seed(77);
    plainRng.Seed(77);
    ASSERT_TRUE(BuildSeries(watched, watchedRng, &stop));
    ASSERT_TRUE(BuildSeries(plain, plainRng));
    AddNoise(watched.Observable, 50.0, watched.Unobservable, watched.Noise, watchedRng, &stop);
    AddNoise(plain.Observable, 50.0, plain.Unobservable, plain.Noise, plainRng);
    EXPECT_EQ(watched.Unobservable.Pos, plain.Unobservable.Pos);
    EXPECT_EQ(watched.Observable.Samples, plain.Observable.Samples);
    EXPECT_EQ(watchedRng.State(), plainRng.State());

    stop = true;
    SeriesTask t = PresetTask(1200, {3, 11, 5});
    Lcg rng;
    rng.Seed(77);
    EXPECT_THROW(BuildSeries(t, rng, &stop), WorkCancelled);
    EXPECT_THROW(AddNoise(t.Observable, 50.0, plain.Unobservable, t.Noise, rng, &stop), WorkCancelled);
}

}  // namespace
}  // namespace quorvane
