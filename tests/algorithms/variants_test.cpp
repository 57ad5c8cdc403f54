// Letters that may sound louder, softer, longer or shorter, come in several takes and lengths, and
// a price per fragment: both divisions against a walk over every arrangement and every variant of
// every fragment, then the cases a researcher meets (fragments at other gains, a wandering
// baseline, a loud stretch that is no letter).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/local_costs.h"
#include "algorithms/sets.h"
#include "core/alphabet.h"
#include "core/background.h"
#include "core/lcg.h"
#include "core/series_generator.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

using division_fixtures::At;
using division_fixtures::Join;
using division_fixtures::SeriesOfFragments;

// Judges both divisions by one yardstick, VariantCost, the price of a single waveform at a single
// position. The brute force minimises its sum over whole chains, CostsWhatItClaims adds it up
// again over the returned estimation, and the cost test compares it with the computed columns.
// Install has to come before any of this, because ApplyVariants makes the waveforms that the
// searches and the divisions read from the alphabet. The recovery tests leave prices aside and
// compare positions, samples and variants with a generated run. Fragments and series count from 1
// throughout, so slot 0 of their arrays is skipped.
int32_t Draw(Lcg& rng, int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(rng.Next() % (hi - lo + 1));
}

/** A small problem whose letters have takes of their own lengths, a rule of variants and a price. */
struct VariantProblem {
    std::vector<std::vector<std::vector<int32_t>>> Takes;  // [letter - 1][take]
    VariantRule Rule;
    int64_t Cost = 0;
    std::vector<int32_t> Pattern;
    int32_t N = 0, L = 0, TMin = 0, TMax = 0, AMid = 0, BMid = 0, K = 0;
    std::vector<int32_t> Y;

    // Writes out every input of the problem, so that a failure can be rebuilt without replaying
    // the generator.
    std::string Describe() const {
        std::ostringstream out;
        out << "N=" << N << " L=" << L << " TMin=" << TMin << " TMax=" << TMax << " AMid=" << AMid << " BMid=" << BMid
            << " K=" << K << " cost=" << Cost << " takes=";
        for (const auto& letter : Takes) {
            out << "[";
            for (const auto& take : letter) out << "(" << Join(take) << ")";
            out << "]";
        }
        out << " gains=";
        for (double g : Rule.Gains) out << g << " ";
        out << "stretches=";
        for (double r : Rule.Stretches) out << r << " ";
        out << "pattern=(" << Join(Pattern) << ") y=(" << Join(Y) << ")";
        return out.str();
    }
};

void Install(const VariantProblem& p, SeriesTask& task) {
    std::vector<std::vector<int32_t>> first;
    // The alphabet is made from the first take of each letter, and ApplyVariants then receives all
    // takes; a letter therefore needs at least one.
    for (const auto& takes : p.Takes) first.push_back(takes.front());
    task.Alphabet = MakeAlphabet(first);
    ASSERT_TRUE(ApplyVariants(*task.Alphabet, p.Takes, p.Rule));
    task.SetBounds(p.N, p.AMid, p.BMid, p.TMin, p.TMax, p.L);
    task.Pattern = MakeWord(p.Pattern);
    task.FragmentCost = p.Cost;
    task.Observable.Length = p.N;
    task.Observable.Samples = p.Y;
    task.FragNum = p.K;
    // The count is stored in two places of the task, and both must hold the same K.
    task.Unobservable.FragCount = p.K;
}

VariantProblem DrawProblem(Lcg& rng) {
    VariantProblem p;
    const int32_t letters = Draw(rng, 1, 3);
    for (int32_t l = 0; l < letters; ++l) {
        std::vector<std::vector<int32_t>> takes(At(Draw(rng, 1, 2)));
        for (auto& take : takes) {
            // Takes of one letter may differ in length, so a variant can be shorter than the
            // fragment length the geometry is built on.
            take.resize(At(Draw(rng, 1, 3)));
            for (int32_t& v : take) v = Draw(rng, -4, 4);
        }
        p.Takes.push_back(takes);
    }
    const double gains[] = {1, 2, -1, 0.5, 1.5};
    const double stretches[] = {1, 0.5, 1.5, 2};
    p.Rule.Gains = {gains[Draw(rng, 0, 4)]};
    p.Rule.Stretches = {stretches[Draw(rng, 0, 3)]};
    // The second gain or stretch may repeat the first, which gives variants that tie.
    if (rng.Next() % 2 == 0) p.Rule.Gains.push_back(gains[Draw(rng, 0, 4)]);
    if (rng.Next() % 2 == 0) p.Rule.Stretches.push_back(stretches[Draw(rng, 0, 3)]);
    p.Cost = rng.Next() % 3 == 0 ? 0 : Draw(rng, 0, 12);
    // The longest waveform is known only once the stretches have been applied, so a throwaway task
    // is installed from the half-drawn problem and nothing but its alphabet is used.
    SeriesTask probe;
    Install(p, probe);
    p.L = LongestVariant(*probe.Alphabet);
    // Measured from the longest variant, so that no choice of variants makes neighbouring
    // fragments overlap.
    p.TMin = Draw(rng, p.L + 1, p.L + 3);
    p.TMax = Draw(rng, p.TMin, p.TMin + 3);
    p.N = Draw(rng, p.L, 26);
    p.AMid = Draw(rng, 0, p.N - p.L);
    p.BMid = Draw(rng, 0, p.N - p.L);
    // Starts run over 0..N-L at least TMin apart: N = 20, L = 4 and TMin = 5 allow 0, 5, 10 and
    // 15, which is 16 / 5 + 1 = 4.
    const int32_t kMax = (p.N - p.L) / p.TMin + 1;
    // Each series needs a fragment of its own, so the word is never longer than kMax.
    const int32_t S = Draw(rng, 1, std::min(kMax, 3));
    for (int32_t s = 0; s < S; ++s) p.Pattern.push_back(Draw(rng, 1, letters));
    // K lies between the length of the word and kMax, yet the windows may still rule it out; the
    // test then skips that count.
    p.K = Draw(rng, S, kMax);
    p.Y.resize(At(p.N));
    for (int32_t& v : p.Y) v = Draw(rng, -8, 8);
    return p;
}

/** sum w^2 - 2 sum w y[n + j] over the waveform's own samples, plus the price. */
int64_t VariantCost(const std::vector<int32_t>& w, const std::vector<int32_t>& y, int32_t n, int64_t price) {
    int64_t cost = price;
    for (std::size_t j = 0; j < w.size(); ++j) {
        // This is the squared error less the sum of y squared, which is the same for every
        // arrangement: w = 2 against y = 3 gives 4 - 12 = -8, and (3 - 2)^2 - 9 is -8 too. A good
        // fit is thus negative. The products are widened first, since 2 * 40000 * 40000 no longer
        // fits in 32 bits.
        cost += int64_t{w[j]} * w[j] - 2 * int64_t{w[j]} * y[At(n) + j];
    }
    return cost;
}

/**
 * Every chain of (position, series, variant): first position in 0..AMid, each next TMin..TMax on,
 * series rising by 0 or 1, any variant of the series' letter at each fragment. The least price
 * of a chain ending in BMid..BMax in series S (with `count` fragments if `count` > 0).
 */
class BruteForce {
public:
    // Keeps references, so the problem and the installed task must outlive the search. A count of
    // 0 means any number of fragments.
    BruteForce(const VariantProblem& p, const SeriesTask& task, int32_t count) : p_(p), task_(task), count_(count) {}

    // Meant to run once for each object, as the best price and the number of visits are never
    // reset. Gives no value when no chain is admissible.
    std::optional<int64_t> Least() {
        for (int32_t n = 0; n <= std::min(p_.AMid, p_.N - p_.L); ++n) Place(n, 0, 1, 0);
        return best_;
    }
    // Must be asked before the result is used: past the budget the search returns early and the
    // least price may have been missed.
    bool Aborted() const { return visited_ > kBudget; }

private:
    static constexpr int64_t kBudget = 300000;

    // Place and Extend call each other: Place tries each variant of the series' letter at this
    // position, Extend records the chain so far and moves on to each next position and series.
    void Place(int32_t at, int32_t fragments, int32_t series, int64_t sum) {
        const int32_t letter = p_.Pattern[At(series - 1)];
        for (int32_t v = 0; v < VariantCount(*task_.Alphabet, letter); ++v) {
            Extend(at, fragments + 1, series,
                   sum + VariantCost(VariantSamples(*task_.Alphabet, letter, v), p_.Y, at, p_.Cost));
        }
    }
    void Extend(int32_t at, int32_t fragments, int32_t series, int64_t sum) {
        if (++visited_ > kBudget) return;
        const int32_t S = static_cast<int32_t>(p_.Pattern.size());
        // The upper end of the window needs no test, as positions beyond N - L are never tried.
        // Recording does not end the chain, because a further fragment can have a negative price
        // and lower the sum.
        if (at >= p_.BMid && series == S && (count_ == 0 || fragments == count_)) {
            best_ = best_ ? std::min(*best_, sum) : sum;
        }
        // Stops when the count is used up or too few fragments remain for the series still to
        // open: with count 4, 3 fragments placed, series 1 and S = 3, one fragment cannot open two
        // series.
        if (count_ > 0 && (fragments == count_ || count_ - fragments < S - series)) return;
        for (int32_t next = at + p_.TMin; next <= std::min(at + p_.TMax, p_.N - p_.L); ++next) {
            // The next fragment either stays in its series or opens the next one, so no letter of
            // the pattern is skipped.
            for (int32_t s = series; s <= std::min(series + 1, S); ++s) Place(next, fragments, s, sum);
        }
    }

    const VariantProblem& p_;
    const SeriesTask& task_;
    int32_t count_;
    int64_t visited_ = 0;
    std::optional<int64_t> best_;
};

/**
 * The estimation is an admissible chain whose fragments, each at the variant it names, cost
 * `cost` in all and show in its samples.
 */
testing::AssertionResult CostsWhatItClaims(const SeriesTask& task, int64_t cost, int32_t known) {
    const SeriesSignal& est = task.Estimation;
    const int32_t M = est.FragCount;
    const int32_t S = task.Pattern->Count;
    // An alphabet without variants must leave the estimation's Variant empty; otherwise it holds
    // one entry for each fragment plus slot 0.
    const bool named = !task.Alphabet->Variants.empty();
    // Comes first because the checks below index Pos by M and rely on M being at least S.
    if ((known > 0 && M != known) || M < S || est.Variant.size() != (named ? At(M) + 1 : 0)) {
        return testing::AssertionFailure() << M << " fragments, " << est.Variant.size() << " variants named";
    }
    if (est.Pos[1] > task.AMid || est.Pos[At(M)] < task.BMid || est.Pos[At(M)] > task.BMax) {
        return testing::AssertionFailure() << "first or last fragment outside its window";
    }
    for (int32_t f = 2; f <= M; ++f) {
        const int32_t d = est.Pos[At(f)] - est.Pos[At(f - 1)];
        if (d < task.TMin || d > task.TMax) return testing::AssertionFailure() << "a gap of " << d;
    }
    for (int32_t s = 1; s <= S; ++s) {
        // The ends must rise strictly: ends of 3 and 3 would mean that the second series has no
        // fragment.
        if (est.SeriesEnd[At(s)] <= (s > 1 ? est.SeriesEnd[At(s - 1)] : 0)) {
            return testing::AssertionFailure() << "series " << s << " is empty";
        }
    }
    if (est.SeriesEnd[At(S)] != M) return testing::AssertionFailure() << "the last series ends early";
    // Safe to ask for only now that the ends are known to rise and to finish at M.
    const std::vector<int32_t> series = SeriesOfFragments(est, S);
    std::vector<int32_t> shown(At(task.N), 0);
    int64_t price = 0;
    for (int32_t f = 1; f <= M; ++f) {
        const int32_t letter = task.Pattern->Items[At(series[At(f)])];
        const std::vector<int32_t>& w = VariantSamples(*task.Alphabet, letter, named ? est.Variant[At(f)] : 0);
        // Priced anew from the named variant, so a right total with a wrongly named variant is
        // caught here.
        price += VariantCost(w, task.Observable.Samples, est.Pos[At(f)], task.FragmentCost);
        // Copies just the variant's own samples; the rest of the fragment and the gaps stay 0 and
        // must be 0 in the estimation as well.
        std::copy(w.begin(), w.end(), shown.begin() + est.Pos[At(f)]);
    }
    if (price != cost) return testing::AssertionFailure() << "priced at " << price << ", returned " << cost;
    if (est.Samples != shown) return testing::AssertionFailure() << "the samples do not show the variants";
    return testing::AssertionSuccess();
}

TEST(VariantsExhaustive, BothDivisionsReachTheLeastOverArrangementsAndVariants) {
    Lcg rng;
    rng.Seed(2027);
    int32_t checked = 0;
    for (int32_t i = 0; i < 800; ++i) {
        const VariantProblem p = DrawProblem(rng);
        SeriesTask task;
        Install(p, task);
        // Both divisions run on one task, so the second also has to cope with an Estimation left
        // by the first.
        for (const int32_t count : {0, p.K}) {
            BruteForce brute(p, task, count);
            const std::optional<int64_t> least = brute.Least();
            // Drawn problems may be too large to search or have no chain at all; neither counts as
            // checked.
            if (brute.Aborted() || !least) continue;
            std::ostringstream diag;
            const int64_t cost = count == 0 ? DivideUnknown(task) : DivideKnown(task, diag);
            ASSERT_EQ(cost, *least) << (count == 0 ? "unknown" : "known") << " count, problem " << i << ": "
                                    << p.Describe();
            ASSERT_TRUE(CostsWhatItClaims(task, cost, count)) << "problem " << i << ": " << p.Describe();
            ++checked;
        }
    }
    // The 800 problems give up to 1600 checks, two for each.
    EXPECT_GE(checked, 600);  // guards the drawing of problems: most must be usable
}

TEST(VariantsCosts, SideBySideAndOneByOneGiveTheLeastOverVariantsPlusThePrice) {
    // Five series of ten variants each: more waveforms than one batch holds, each series over
    // positions of its own, samples at the edge of the 16-bit pairs and beyond them.
    for (const int32_t amplitude : {100, 32767, 40000}) {
        SeriesTask task;
        Lcg start;
        // The generator keeps its initial state, so the letters are the same at each amplitude and
        // only the samples change.
        task.Alphabet = BuildAlphabet(start);
        VariantRule rule;
        rule.Gains = {0.5, 0.75, 1, 1.25, 1.5};
        rule.Stretches = {0.8, 1.2};
        ASSERT_TRUE(ApplyVariants(*task.Alphabet, SingleTakes(*task.Alphabet), rule));
        task.SetBounds(3000, 100, 2800, 40, 135, task.Alphabet->LetterLength);
        task.Pattern = MakeWord({1, 5, 9, 16, 21});
        task.FragmentCost = 777;
        Lcg rng;
        rng.Seed(static_cast<uint32_t>(amplitude));
        task.Observable.Length = task.N;
        task.Observable.Samples.resize(At(task.N));
        for (int32_t& v : task.Observable.Samples) v = division_fixtures::DrawBetween(rng, -amplitude, amplitude);
        const std::span<const int32_t> y = CostSamples(task);
        const int32_t rows = task.N - task.FragLen + 1;
        // Ranges of different kinds: the whole length, partly overlapping ones and a single
        // position, 1299.
        const std::vector<PositionRange> ranges = {{0, rows - 1}, {5, 1300}, {700, 2000}, {1299, 1299}, {10, 2900}};
        // The requested window cuts into some of the ranges at both ends, so clipping is exercised
        // too: the first begins at 3 instead of 0.
        const int32_t from = 3;
        const int32_t to = 2950;
        // One row of the output for each series, 2950 - 3 + 1 = 2948 entries long.
        const std::size_t stride = At(to - from + 1);
        std::vector<int64_t> side(stride * 5, -1);
        LocalCostColumns(task, y, ranges.data(), from, to, side.data(), stride, LargestSample(y));
        const Table2D<int64_t> g = LocalCosts(task);
        for (int32_t s = 1; s <= 5; ++s) {
            const int32_t letter = task.Pattern->Items[At(s)];
            // Only positions inside both the series' range and the window are compared; what the
            // other entries hold is not examined.
            const PositionRange r{std::max(ranges[At(s - 1)].From, from), std::min(ranges[At(s - 1)].To, to)};
            // Every seventh position keeps the test quick, and beginning at From still covers the
            // range of one position.
            for (int32_t n = r.From; n <= r.To; n += 7) {
                int64_t least = INT64_MAX;
                for (int32_t v = 0; v < VariantCount(*task.Alphabet, letter); ++v) {
                    least = std::min(least, VariantCost(VariantSamples(*task.Alphabet, letter, v),
                                                        task.Observable.Samples, n, task.FragmentCost));
                }
                // The side-by-side output counts series from 0 and positions from the window's
                // start, so series 2 at position 10 is entry 2948 + 7 = 2955. The table below
                // takes the position and the series as they are.
                ASSERT_EQ(side[At(s - 1) * stride + At(n - from)], least) << "series " << s << " at " << n;
                ASSERT_EQ(g(n, s), least) << "series " << s << " at " << n;
            }
        }
    }
}

// A task in one geometry with the program's letters and a two-letter pattern.
SeriesTask GeneratedTask(uint32_t seed, const VariantRule& rule) {
    SeriesTask task;
    // The letters come from an unseeded generator and so are the same for every seed; the seed
    // shapes only the run. The recovery test relies on this to build equal letters again.
    Lcg start;
    task.Alphabet = BuildAlphabet(start);
    // The fatal assertions of GoogleTest need a function returning void, so this one uses the kind
    // that carries on.
    EXPECT_TRUE(ApplyVariants(*task.Alphabet, SingleTakes(*task.Alphabet), rule));
    // Distances up to 400 leave the count of fragments free to leave out one that fits badly.
    task.SetBounds(1200, 380, 800, 40, 400, std::max(task.Alphabet->LetterLength, kPresetFragLen));
    task.Pattern = MakeWord({3, 11});
    Lcg rng;
    rng.Seed(seed);
    EXPECT_TRUE(BuildSeries(task, rng));
    AddNoise(task.Observable, 0, task.Unobservable, task.Noise, rng);
    return task;
}

// The starts of the fragments alone, without slot 0 or anything stored beyond FragCount.
std::vector<int32_t> Fragments(const SeriesSignal& s) {
    return {s.Pos.begin() + 1, s.Pos.begin() + s.FragCount + 1};
}

TEST(VariantsRecovery, FragmentsAtOtherGainsAreFoundOnlyWhenTheGainsCoverThem) {
    VariantRule rendered;
    // Gain 1 is missing on purpose: every fragment of the run is at half or double strength, so
    // the plain letters never match exactly.
    rendered.Gains = {0.5, 2};
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const SeriesTask truth = GeneratedTask(seed, rendered);
        const SeriesSignal& u = truth.Unobservable;
        ASSERT_EQ(u.Variant.size(), At(u.FragCount) + 1);

        SeriesTask covered;
        Lcg letters;
        covered.Alphabet = BuildAlphabet(letters);
        VariantRule wide;
        wide.Gains = {0.5, 1, 2};
        ASSERT_TRUE(ApplyVariants(*covered.Alphabet, SingleTakes(*covered.Alphabet), wide));
        // The geometry is taken over from the generated run and not worked out again, so the two
        // tasks differ in their gains alone.
        TaskGeometry::Of(truth).ApplyTo(covered);
        // The word is copied because the generated task owns its pattern and is needed again for
        // the plain task.
        covered.Pattern = std::make_unique<Word>(*truth.Pattern);
        covered.Observable = truth.Observable;
        DivideUnknown(covered);
        const SeriesSignal& est = covered.Estimation;
        EXPECT_EQ(Fragments(est), Fragments(u)) << "seed " << seed;
        EXPECT_EQ(est.Samples, u.Samples) << "seed " << seed;
        EXPECT_EQ(std::vector<int32_t>(est.SeriesEnd.begin() + 1, est.SeriesEnd.end()),
                  std::vector<int32_t>(u.SeriesEnd.begin() + 1, u.SeriesEnd.end()));
        // Bounded by the smaller count, since a mismatch reported above does not stop the test and
        // must not lead to a read past either array.
        for (int32_t f = 1; f <= std::min(est.FragCount, u.FragCount); ++f) {
            // Wide variants are (0.5, 1, 2), the rendered ones (0.5, 2).
            EXPECT_EQ(est.Variant[At(f)], u.Variant[At(f)] == 0 ? 0 : 2) << "seed " << seed << " fragment " << f;
        }

        // The same letters, geometry and samples without ApplyVariants, so only gain 1 is on
        // offer.
        SeriesTask plain;
        Lcg start;
        plain.Alphabet = BuildAlphabet(start);
        TaskGeometry::Of(truth).ApplyTo(plain);
        plain.Pattern = std::make_unique<Word>(*truth.Pattern);
        plain.Observable = truth.Observable;
        DivideUnknown(plain);
        // Without the gains no arrangement explains the sequence: the estimate leaves a residual.
        EXPECT_NE(plain.Estimation.Samples, u.Samples) << "seed " << seed;
        EXPECT_TRUE(plain.Estimation.Variant.empty());
    }
}

TEST(VariantsRecovery, ARunningMedianTakesAWanderingBaselineAway) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SeriesTask task;
        Lcg start;
        task.Alphabet = BuildAlphabet(start);
        task.SetBounds(4000, 280, 3700, 150, 300, kPresetFragLen);
        task.Pattern = MakeWord({2, 7, 12});
        Lcg rng;
        rng.Seed(seed);
        ASSERT_TRUE(BuildSeries(task, rng));
        AddNoise(task.Observable, 0, task.Unobservable, task.Noise, rng);
        DivideUnknown(task);
        const std::vector<int32_t> clean = Fragments(task.Estimation);
        // Ties the clean answer to the truth, so that the comparisons below are with the real
        // positions and not merely with an earlier run.
        ASSERT_EQ(clean, Fragments(task.Unobservable));

        std::vector<int32_t> wandering = task.Observable.Samples;
        for (std::size_t i = 0; i < wandering.size(); ++i) {
            // A slow sine of amplitude 400: one period takes about 5655 samples, so the 4000 here
            // cover roughly 0.7 of it.
            wandering[i] += static_cast<int32_t>(std::lround(400 * std::sin(static_cast<double>(i) / 900.0)));
        }
        task.Observable.Samples = wandering;
        DivideUnknown(task);
        // Without this the last check would prove nothing, as a harmless baseline would pass with
        // or without its removal.
        EXPECT_NE(Fragments(task.Estimation), clean) << "the baseline must matter, seed " << seed;

        // Over a window of 101 samples the sine moves by at most about 44, so the median can
        // follow it, and the window stays below the smallest distance between fragments, 150.
        const std::optional<std::vector<int32_t>> flat = LessBackground(wandering, RunningMedian(wandering, 101));
        ASSERT_TRUE(flat.has_value());
        task.Observable.Samples = *flat;
        DivideUnknown(task);
        EXPECT_EQ(Fragments(task.Estimation), clean) << "seed " << seed;
    }
}

TEST(VariantsRecovery, APricePerFragmentRejectsALoudStretchThatIsNoLetter) {
    // Letter (4, 4, -4, -4) at 2 and 20; at 11 a burst (6, 6, 0, 0) that fits it only in part:
    // each copy costs -64, the burst -32, so a price of 40 keeps the copies and drops the burst.
    SeriesTask task;
    task.Alphabet = MakeAlphabet({{4, 4, -4, -4}});
    // The bounds leave both answers open: 2 to 20 is a gap of 18, exactly TMax, so the burst at 11
    // may be left out, and keeping it gives two gaps of 9.
    task.SetBounds(30, 8, 18, 5, 18, 4);
    task.Pattern = MakeWord({1});
    std::vector<int32_t> y(30, 0);
    for (const int32_t at : {2, 20}) std::copy_n(std::vector<int32_t>{4, 4, -4, -4}.begin(), 4, y.begin() + at);
    y[11] = 6;
    y[12] = 6;
    task.Observable.Length = 30;
    task.Observable.Samples = y;
    struct Case {
        int64_t Price;
        int64_t Cost;
        std::vector<int32_t> Positions;
    };
    // The burst is kept while the price stays below its gain of 32. At 31 three fragments cost
    // -160 + 93 = -67 against -128 + 62 = -66 for two; at 40 they cost -40 against -48, so the
    // burst goes.
    for (const Case& c : {Case{0, -160, {2, 11, 20}}, Case{40, -48, {2, 20}}, Case{31, -67, {2, 11, 20}}}) {
        task.FragmentCost = c.Price;
        EXPECT_EQ(DivideUnknown(task), c.Cost) << "price " << c.Price;
        EXPECT_EQ(Fragments(task.Estimation), c.Positions) << "price " << c.Price;
    }
}

}  // namespace
}  // namespace quorvane
