// The divisions that choose the word: against a brute force over every chain and every word on
// small problems of one's own letters, exact recovery of generated runs at noise 0 on the three
// presets, and the two forms' meeting points with the given-word divisions.

#include "algorithms/recognize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "algorithms/certainty.h"
#include "algorithms/divide.h"
#include "algorithms/sets.h"
#include "algorithms/tables.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_generator.h"
#include "core/series_task.h"
#include "tests/algorithms/recognize_fixtures.h"

namespace quorvane {
namespace {

using recognize_fixtures::At;
using recognize_fixtures::BruteForce;
using recognize_fixtures::Install;
using recognize_fixtures::IsValidRecognition;
using recognize_fixtures::Join;
using recognize_fixtures::Problem;

// Holds a recognizer that chooses its own word to independently computed answers. Each random
// problem goes from DrawProblem through Install into a SeriesTask, Recognize then returns cost and
// word while writing the placement into task.Estimation, and the certainty check reads that
// placement together with the returned recognition. CheckOpenWord has to run before Recognize,
// because it fills the list of allowed letters that the later calls take. Later tests swap the
// random problems for generated runs and compare with the truth or with DivideKnown and
// DivideUnknown, which overwrite the same Estimation. Seeded generators supply the randomness, so
// the order of draws is part of what each test covers.
int32_t Draw(Lcg& rng, int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(rng.Next() % static_cast<uint32_t>(hi - lo + 1));
}

/** A family of random problems: the form, the switch prices drawn, and whether y is planted. */
struct Family {
    const char* Name;
    // Each family has a stream of its own, so adding problems to one leaves the others unchanged.
    uint32_t Seed;
    int32_t Problems;
    OpenWord::Form Kind;
    // A free family must list at least one price: with an empty list Draw would be asked for 0..-1
    // and take a remainder by zero.
    std::vector<int64_t> SwitchCosts;  // free form: drawn among these
    bool Planted;
};

// GoogleTest finds this by argument-dependent lookup and prints the family's name in place of the
// raw bytes of the struct.
void PrintTo(const Family& f, std::ostream* out) {
    *out << f.Name;
}

// Every bound is drawn from values already drawn, so the statements cannot be reordered freely;
// moving one also changes every later problem of the same seed.
Problem DrawProblem(Lcg& rng, const Family& family) {
    Problem p;
    p.L = Draw(rng, 1, 4);
    // The smallest distance exceeds the letter length, so neighbouring fragments never overlap:
    // with L = 4 the starts lie at least 5 apart.
    p.TMin = Draw(rng, p.L + 1, p.L + 3);
    p.TMax = Draw(rng, p.TMin, p.TMin + 4);
    p.N = Draw(rng, p.L + 1, 26);
    p.AMid = Draw(rng, 0, p.BMax());
    p.BMid = Draw(rng, 0, p.BMax());
    const int32_t letters = Draw(rng, 2, 3);
    p.Letters.assign(At(letters), std::vector<int32_t>(At(p.L), 0));
    for (auto& letter : p.Letters) {
        for (auto& v : letter) {
            v = Draw(rng, -3, 3);
        }
    }
    // Now and then two equal letters, so that ties between letters are met.
    if (Draw(rng, 0, 5) == 0) {
        p.Letters[1] = p.Letters[0];
    }
    p.Open.Kind = family.Kind;
    if (family.Kind == OpenWord::Form::Length) {
        // A word cannot have more letters than there are fragments to carry them, hence the cap at
        // KMax() besides the cap at 3 that keeps the brute force small.
        p.Open.Length = Draw(rng, 1, std::min(p.KMax(), 3));
    } else {
        p.Open.SwitchCost = family.SwitchCosts[At(Draw(rng, 0, static_cast<int32_t>(family.SwitchCosts.size()) - 1))];
    }
    // Sometimes a subset of the letters, given out of order with a repeat.
    if (letters == 3 && Draw(rng, 0, 2) == 0) {
        // Only drawn when letter 3 exists. The list stands for letters 1 and 3, which still leaves
        // a choice between two.
        p.Open.Letters = {3, 1, 3};
    }
    // The length form needs one fragment for each letter of the word, the free form just one in
    // all.
    const int32_t fewest = family.Kind == OpenWord::Form::Length ? p.Open.Length : 1;
    // The larger of two draws leans towards high counts, where there is more to arrange: between 1
    // and 2, a count of 2 comes up about three times in four.
    p.K = std::max(Draw(rng, fewest, p.KMax()), Draw(rng, fewest, p.KMax()));
    p.Y.assign(At(p.N), 0);
    for (auto& v : p.Y) {
        // The samples span twice the range of the letters, so a plain random y rarely looks like a
        // letter.
        v = Draw(rng, -6, 6);
    }
    if (family.Planted) {
        // Planting overwrites stretches of the random y with noisy letters at admissible
        // distances. The letter is drawn afresh each time and may be one the open word does not
        // allow, and the last stretch may begin before BMid, so the planted chain is not
        // necessarily the answer.
        for (int32_t at = Draw(rng, 0, p.AMid); at <= p.BMax(); at += Draw(rng, p.TMin, p.TMax)) {
            const std::vector<int32_t>& w = p.Letters[At(Draw(rng, 0, letters - 1))];
            for (int32_t j = 0; j < p.L; ++j) {
                p.Y[At(at + j)] = w[At(j)] + Draw(rng, -1, 1);
            }
        }
    }
    return p;
}

// Work limit handed to each brute force; a problem that exceeds it is set aside by CheckCount
// instead of being judged on partial figures.
constexpr int64_t kBudget = 60000;

// Given to both RecognizeCertainty and CertaintyCountRange, so that the actual and the expected
// cost lists cover the same counts.
constexpr int32_t kCounts = 2;

// Used for failure messages: kNoValue is written as "none", so a missing answer is not mistaken
// for a huge cost.
std::string Wide(const std::vector<int64_t>& values) {
    std::string out;
    for (const int64_t v : values) {
        out += (out.empty() ? "" : ", ") + (v == kNoValue ? std::string("none") : std::to_string(v));
    }
    return out;
}

/**
 * The certainty of a recognition against every answer priced: the profile at every position, the
 * margins it gives, the letter margins, and (from `all`, the answers of every count) the cost of
 * each count priced.
 */
testing::AssertionResult CertaintyMatches(const Problem& p, const SeriesTask& task, bool known,
                                          const std::vector<int32_t>& letters, const Recognition& r,
                                          const BruteForce::Figures& mine, const BruteForce::Figures& all) {
    const Certainty got = RecognizeCertainty(task, known, p.Open, letters, r, kCounts);
    const SeriesSignal& est = task.Estimation;
    const std::vector<int64_t>& profile = mine.AtPosition;
    if (got.Profile != profile) {
        return testing::AssertionFailure()
               << "profile (" << Wide(got.Profile) << "), the brute force's (" << Wide(profile) << ")";
    }
    // The profile is already known to agree here, so a difference in the margins points to the
    // step that derives them and not to the costs beneath.
    const std::vector<int64_t> margins = certainty::Margins(profile, est.Pos, est.FragCount, p.L, r.Cost);
    if (got.Margins != margins) {
        return testing::AssertionFailure()
               << "margins (" << Wide(got.Margins) << "), the brute force's (" << Wide(margins) << ")";
    }
    const int32_t fewest = p.Open.Kind == OpenWord::Form::Free ? 1 : p.Open.Length;
    const PositionRange range = CertaintyCountRange(fewest, p.KMax(), est.FragCount, kCounts);
    std::vector<CountCost> byCount;
    for (int32_t c = range.From; c <= range.To; ++c) {
        // A count without an answer must be absent from the list, not present with kNoValue.
        if (all.ByCount[At(c)] != kNoValue) {
            byCount.push_back({c, all.ByCount[At(c)]});
        }
    }
    if (got.CostByCount != byCount) {
        std::ostringstream out;
        for (const CountCost& c : got.CostByCount) {
            out << c.Fragments << ":" << c.Cost << " ";
        }
        out << "against ";
        for (const CountCost& c : byCount) {
            out << c.Fragments << ":" << c.Cost << " ";
        }
        return testing::AssertionFailure() << "cost by count " << out.str();
    }
    // Turns a letter's number into its place in the allowed list, which is how the brute force's
    // tables are laid out: with letters {1, 3}, letter 3 has index 1.
    const auto index = [&letters](int32_t letter) {
        return static_cast<int32_t>(std::find(letters.begin(), letters.end(), letter) - letters.begin());
    };
    const bool free = p.Open.Kind == OpenWord::Form::Free;
    std::vector<int64_t> letterMargins;
    // The free form gives a margin for every fragment, the length form one for every letter of the
    // word.
    const int32_t entries = free ? est.FragCount : static_cast<int32_t>(r.Word.size());
    for (int32_t i = 0; i < entries; ++i) {
        const int32_t own = index(free ? r.FragmentLetters[At(i)] : r.Word[At(i)]);
        int64_t least = kNoValue;
        const int32_t A = static_cast<int32_t>(letters.size());
        for (int32_t a = 0; a < A; ++a) {
            if (a != own) {
                // Both tables are flat with A columns. The free form takes the row of the
                // fragment's position, so position 7 with A = 2 and a = 1 reads entry 15; the
                // length form takes the row of the series counted from 1, so the first letter with
                // A = 3 and a = 1 reads entry 4.
                least = std::min(least, free ? mine.PositionLetter[At(est.Pos[At(i + 1)] * A + a)]
                                             : mine.SeriesLetter[At((i + 1) * A + a)]);
            }
        }
        // Where no other letter gives an answer the marker is kept as it is; subtracting the cost
        // would turn it into an ordinary-looking number.
        letterMargins.push_back(least == kNoValue ? kNoValue : least - r.Cost);
    }
    // LetterMargins is optional, and an empty optional differs from any vector, so leaving the
    // margins out also fails here.
    if (got.LetterMargins != letterMargins) {
        return testing::AssertionFailure()
               << "letter margins (" << Wide(got.LetterMargins.value_or(std::vector<int64_t>{}))
               << "), the brute force's (" << Wide(letterMargins) << ")";
    }
    return testing::AssertionSuccess();
}

/** One count of one problem: the cost, a valid answer that costs it; false `checked` when set aside. */
testing::AssertionResult CheckCount(const Problem& p, bool known, bool& checked) {
    // Cleared first, so that every early return below counts the problem as set aside.
    checked = false;
    SeriesTask task;
    Install(p, task);
    std::vector<int32_t> letters;
    // DrawProblem is expected to make acceptable requests, so a refusal is a failure and not a
    // reason to skip.
    const std::string refusal = CheckOpenWord(p.Open, static_cast<int32_t>(p.Letters.size()), letters);
    if (!refusal.empty()) {
        return testing::AssertionFailure() << "refused: " << refusal;
    }
    // A count of 0 lets the search range over every number of fragments.
    BruteForce brute(p, letters, known ? p.K : 0, kBudget);
    const BruteForce::Figures mine = brute.All();
    BruteForce everyCount(p, letters, 0, kBudget);
    // With the count given, the first search covers K alone, while the cost of each count needs
    // them all. With the count open the first search has them already and the second is not run.
    const BruteForce::Figures all = known ? everyCount.All() : mine;
    // An unfinished search may have missed the least cost, so it says nothing about the
    // recognizer.
    if (brute.Aborted() || everyCount.Aborted()) {
        return testing::AssertionSuccess();
    }
    const Recognition r = Recognize(task, known, p.Open, letters);
    // Some drawn windows and distances admit no chain at all; the recognizer must then report
    // kNoValue and leave an estimation with no fragments.
    if (!mine.Least) {
        if (r.Cost != kNoValue || task.Estimation.FragCount != 0) {
            return testing::AssertionFailure() << "no answer exists, yet the recognition found " << r.Cost;
        }
        return testing::AssertionSuccess();
    }
    checked = true;
    if (r.Cost != *mine.Least) {
        return testing::AssertionFailure() << "recognized at " << r.Cost << ", the least cost is " << *mine.Least;
    }
    // The right cost alone is not enough: the word and the placement behind it must also be
    // admissible and add up to it.
    const testing::AssertionResult valid = IsValidRecognition(task, p.Open, known ? p.K : 0, r);
    if (!valid) {
        return valid;
    }
    return CertaintyMatches(p, task, known, letters, r, mine, all);
}

class RecognizeExhaustive : public testing::TestWithParam<Family> {};

TEST_P(RecognizeExhaustive, BothCountsReachTheLeastCostWithAnAnswerThatCostsItAndExactCertainty) {
    const Family& family = GetParam();
    Lcg rng;
    rng.Seed(family.Seed);
    // Indexed by the flag for a known count: entry 0 for the open count, entry 1 for the given
    // one.
    int32_t checked[2] = {0, 0};
    for (int32_t i = 0; i < family.Problems; ++i) {
        const Problem p = DrawProblem(rng, family);
        for (const bool known : {false, true}) {
            bool done = false;
            // Stops at the first failure, since the message carries the whole problem and is
            // enough to rebuild it by hand.
            ASSERT_TRUE(CheckCount(p, known, done))
                << (known ? "known" : "unknown") << " count, problem " << i << ": " << p.Describe();
            checked[known] += done;
        }
    }
    // Guards the drawing of problems: most must be small enough and have an answer.
    EXPECT_GE(checked[0], family.Problems / 2);
    // The floor is lower for a given count because K may fit no chain where another count does: of
    // 400 problems at least 133 must be usable here, against 200 above.
    EXPECT_GE(checked[1], family.Problems / 3);
}

// The length families pass no prices, as their branch never reads them. The largest price, 2^57,
// still fits a sum: 26 samples with starts at least 2 apart hold at most 13 fragments, and 12
// switches cost about 1.7e18, well below the int64 limit of about 9.2e18.
INSTANTIATE_TEST_SUITE_P(
    Families, RecognizeExhaustive,
    testing::Values(
        Family{"LengthRandom", 101, 400, OpenWord::Form::Length, {}, false},
        Family{"LengthPlanted", 103, 300, OpenWord::Form::Length, {}, true},
        Family{"FreeNoSwitchPrice", 107, 300, OpenWord::Form::Free, {0}, false},
        Family{"FreeSmallPrices", 109, 400, OpenWord::Form::Free, {1, 2, 5, 9}, true},
        Family{"FreeLargePrices", 113, 300, OpenWord::Form::Free, {40, 1000, 1000000000, int64_t{1} << 57}, false}),
    [](const testing::TestParamInfo<Family>& f) { return std::string(f.param.Name); });

/** A generated run at noise 0 whose word's neighbouring letters differ. */
void Generate(int32_t n, int32_t length, uint32_t seed, SeriesTask& task) {
    Lcg rng;
    rng.Seed(seed);
    // The alphabet takes its draws from the same generator as the word and the series, so it has
    // to be built first for a seed to keep giving the same run.
    task.Alphabet = BuildAlphabet(rng);
    task.SetGeometry(n, kPresetTMin, kPresetTMax, kPresetFragLen);
    std::vector<int32_t> word;
    for (int32_t s = 0; s < length; ++s) {
        int32_t letter = 0;
        // Redraws until the letter differs from the one before it. Two neighbouring series of one
        // letter could not be told from one longer series, and the word would not be recoverable.
        do {
            letter = static_cast<int32_t>(rng.Next() % kStandardLetterCount) + 1;
        } while (!word.empty() && letter == word.back());
        word.push_back(letter);
    }
    task.Pattern = MakeWord(word);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on with a
    // half-built task.
    ASSERT_TRUE(BuildSeries(task, rng));
    AddNoise(task.Observable, 0, task.Unobservable, task.Noise, rng);
}

// Drops the unused slot 0 of arrays that count from 1: {0, 4, 9, 15} with a count of 2 gives {4,
// 9}. The vector must hold at least count + 1 entries.
std::vector<int32_t> Tail(const std::vector<int32_t>& v, int32_t count) {
    return {v.begin() + 1, v.begin() + 1 + count};
}

TEST(RecognizeRecovery, NoiseFreeRunsGiveBackTheirWordPositionsAndSeriesEnds) {
    struct Case {
        int32_t N;
        int32_t Length;
    };
    for (const Case c : {Case{200, 1}, Case{200, 2}, Case{600, 3}, Case{600, 4}, Case{1200, 5}, Case{1200, 9}}) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            for (const bool free : {false, true}) {
                for (const bool known : {false, true}) {
                    SeriesTask task;
                    // The seed is the same for all four combinations of form and count, so they
                    // face one and the same run: seed 2 with N 600 gives 16438.
                    Generate(c.N, c.Length, seed * 7919 + static_cast<uint32_t>(c.N), task);
                    const std::vector<int32_t> truth = Tail(task.Pattern->Items, c.Length);
                    OpenWord open;
                    open.Kind = free ? OpenWord::Form::Free : OpenWord::Form::Length;
                    open.Length = c.Length;
                    std::vector<int32_t> letters;
                    ASSERT_EQ(CheckOpenWord(open, kStandardLetterCount, letters), "");
                    const Recognition r = Recognize(task, known, open, letters);
                    const SeriesSignal& est = task.Estimation;
                    const SeriesSignal& u = task.Unobservable;
                    const std::string where = "N " + std::to_string(c.N) + " length " + std::to_string(c.Length) +
                                              " seed " + std::to_string(seed) + (free ? " free" : " length form") +
                                              (known ? " known" : " unknown");
                    EXPECT_EQ(r.Word, truth) << where;
                    // Fatal because the next line reads FragCount entries from both arrays, and a
                    // comparison of different lengths would say little.
                    ASSERT_EQ(est.FragCount, u.FragCount) << where;
                    EXPECT_EQ(Tail(est.Pos, est.FragCount), Tail(u.Pos, u.FragCount)) << where;
                    // Guards the read of SeriesEnd below, which takes one end for every letter of
                    // the true word.
                    ASSERT_EQ(r.Word.size(), At(c.Length)) << where;
                    EXPECT_EQ(Tail(est.SeriesEnd, c.Length), Tail(u.SeriesEnd, c.Length)) << where;
                    EXPECT_EQ(est.Samples, u.Samples) << where;
                }
            }
        }
    }
}

/** A task on a preset with a few letters at random and noise: the meeting points' inputs. */
SeriesTask NoisyTask(int32_t n, uint32_t seed, int32_t level) {
    SeriesTask task;
    Generate(n, 3, seed, task);
    // The noise has a generator of its own, so one seed gives the same clean series at every noise
    // level.
    Lcg rng;
    rng.Seed(seed + 1);
    AddNoise(task.Observable, level, task.Unobservable, task.Noise, rng);
    return task;
}

std::vector<int32_t> Positions(const SeriesSignal& s) {
    return {s.Pos.begin() + 1, s.Pos.begin() + 1 + s.FragCount};
}

TEST(RecognizeMeetsGivenWords, OneAllowedLetterIsTheOneLetterWordsDivision) {
    for (const bool known : {false, true}) {
        for (const int32_t letter : {2, 9, 17}) {
            SeriesTask task = NoisyTask(600, 31 + static_cast<uint32_t>(letter), 60);
            OpenWord open;
            open.Kind = OpenWord::Form::Free;
            // With a single letter there is nothing to switch to, so a price above zero must leave
            // the cost untouched.
            open.SwitchCost = 5;
            open.Letters = {letter};
            std::vector<int32_t> letters;
            ASSERT_EQ(CheckOpenWord(open, kStandardLetterCount, letters), "");
            const Recognition r = Recognize(task, known, open, letters);
            // A copy, because the division by the given word below writes its own answer into the
            // same Estimation.
            const SeriesSignal recognized = task.Estimation;
            task.Pattern = MakeWord({letter});
            std::ostringstream diag;
            // Only the known form writes diagnostics; they are collected in a local stream and
            // dropped.
            const int64_t cost = known ? DivideKnown(task, diag) : DivideUnknown(task);
            EXPECT_EQ(r.Cost, cost) << "letter " << letter << (known ? " known" : " unknown");
            EXPECT_EQ(Positions(recognized), Positions(task.Estimation)) << "letter " << letter;
            EXPECT_EQ(r.Word, std::vector<int32_t>{letter});
        }
    }
}

TEST(RecognizeMeetsGivenWords, AHugeSwitchPriceGivesTheBestOneSeriesAnswer) {
    for (const bool known : {false, true}) {
        SeriesTask task = NoisyTask(600, 77, 40);
        OpenWord open;
        open.Kind = OpenWord::Form::Free;
        // 2^40 is about 1.1e12, so that a second series should never earn back its price on a run
        // of 600 samples.
        open.SwitchCost = int64_t{1} << 40;
        open.Letters = {1, 4, 5, 11, 20};
        std::vector<int32_t> letters;
        ASSERT_EQ(CheckOpenWord(open, kStandardLetterCount, letters), "");
        const Recognition r = Recognize(task, known, open, letters);
        const SeriesSignal recognized = task.Estimation;
        int64_t best = std::numeric_limits<int64_t>::max();
        int32_t bestLetter = 0;
        SeriesSignal bestDivision;
        for (const int32_t letter : letters) {
            task.Pattern = MakeWord({letter});
            std::ostringstream diag;
            const int64_t cost = known ? DivideKnown(task, diag) : DivideUnknown(task);
            // The strict comparison keeps the earlier letter when two cost the same.
            if (cost < best) {
                best = cost;
                bestLetter = letter;
                // Copied at once, as the next letter's division replaces the Estimation.
                bestDivision = task.Estimation;
            }
        }
        EXPECT_EQ(r.Cost, best) << (known ? "known" : "unknown");
        EXPECT_EQ(r.Word, std::vector<int32_t>{bestLetter});
        EXPECT_EQ(Positions(recognized), Positions(bestDivision));
    }
}

TEST(RecognizeMeetsGivenWords, ALengthWordOfTheTrueLettersCostsNoMoreThanTheGivenWord) {
    // The open word ranges over the given one, so it can only do as well or better.
    for (const bool known : {false, true}) {
        SeriesTask task = NoisyTask(1200, 5, 120);
        std::ostringstream diag;
        // Priced while the Pattern still holds the generated three-letter word; the open word
        // below has the same length and may use every standard letter.
        const int64_t given = known ? DivideKnown(task, diag) : DivideUnknown(task);
        OpenWord open;
        open.Length = 3;
        std::vector<int32_t> letters;
        ASSERT_EQ(CheckOpenWord(open, kStandardLetterCount, letters), "");
        const Recognition r = Recognize(task, known, open, letters);
        EXPECT_LE(r.Cost, given);
        // Reads the Estimation, which by now holds the recognizer's answer and no longer the given
        // word's. A count of 0 accepts any number of fragments.
        EXPECT_TRUE(IsValidRecognition(task, open, known ? task.FragNum : 0, r));
    }
}

TEST(RecognizeTies, TheFreeFormContinuesItsSeriesOnEqualTotals) {
    // Two equal letters price every fragment alike, so every switch ties with continuing: the
    // answer is one series of the earlier letter, with either count.
    Lcg rng;
    rng.Seed(5);
    for (int32_t i = 0; i < 20; ++i) {
        Problem p;
        p.L = 2;
        p.TMin = 3;
        p.TMax = 6;
        p.N = 40;
        p.AMid = 4;
        p.BMid = 30;
        // The third letter differs but is not among the allowed ones, so only the two equal
        // letters compete.
        p.Letters = {{2, -1}, {2, -1}, {-3, 3}};
        p.Open.Kind = OpenWord::Form::Free;
        p.Open.Letters = {1, 2};
        // Eight fragments fit: seven gaps of 3 to 6 span 21 to 42, and a start in 0..4 can reach
        // an end in 30..38. The check for an answer below depends on this.
        p.K = 8;
        p.Y.assign(At(p.N), 0);
        for (auto& v : p.Y) {
            v = Draw(rng, -6, 6);
        }
        for (const bool known : {false, true}) {
            SeriesTask task;
            Install(p, task);
            std::vector<int32_t> letters;
            ASSERT_EQ(CheckOpenWord(p.Open, static_cast<int32_t>(p.Letters.size()), letters), "");
            const Recognition r = Recognize(task, known, p.Open, letters);
            ASSERT_NE(r.Cost, kNoValue) << p.Describe();
            EXPECT_EQ(r.Word, std::vector<int32_t>{1}) << (known ? "known " : "unknown ") << p.Describe();
        }
    }
}

TEST(RecognizeRequests, LettersThatCannotSpellTheWordAreRefused) {
    struct Case {
        OpenWord Open;
        const char* Says;
    };
    std::vector<Case> cases;
    cases.push_back({OpenWord{OpenWord::Form::Length, 0, 0, {}}, "at least 1 letter"});
    // The repeated 4 counts once, leaving one letter for a word whose neighbouring letters must
    // differ.
    cases.push_back({OpenWord{OpenWord::Form::Length, 2, 0, {4, 4}}, "at least 2 letters"});
    cases.push_back({OpenWord{OpenWord::Form::Length, 1, 0, {22}}, "letter 22"});
    cases.push_back({OpenWord{OpenWord::Form::Free, 0, -1, {}}, "switch cost"});
    cases.push_back({OpenWord{OpenWord::Form::Free, 0, 0, {0}}, "letter 0"});
    // Looks for a telling part of the refusal, so the wording around it may change.
    for (const Case& c : cases) {
        std::vector<int32_t> letters;
        EXPECT_NE(CheckOpenWord(c.Open, kStandardLetterCount, letters).find(c.Says), std::string::npos) << c.Says;
    }
    std::vector<int32_t> letters;
    // An accepted request gives an empty message and fills the list in rising order without
    // repeats.
    EXPECT_EQ(CheckOpenWord(OpenWord{OpenWord::Form::Length, 2, 0, {7, 3, 7}}, kStandardLetterCount, letters), "");
    EXPECT_EQ(letters, (std::vector<int32_t>{3, 7}));
}

TEST(RecognizeProgress, ACancelStopsTheWorkAndLeavesTheEstimation) {
    for (const bool known : {false, true}) {
        SeriesTask task = NoisyTask(1200, 9, 30);
        // A marker no run has written: finding it again after the exception shows that a cancelled
        // run stores nothing.
        task.Estimation.FragCount = 77;
        DivisionProgress progress;
        // The callback asks for the cancel from inside the run. Done must then stay at 2, so the
        // request has to be noticed before another step is counted.
        progress.OnStep = [&progress](int64_t done, int64_t) {
            if (done == 2) {
                progress.RequestCancel();
            }
        };
        OpenWord open;
        open.Length = 4;
        std::vector<int32_t> letters;
        ASSERT_EQ(CheckOpenWord(open, kStandardLetterCount, letters), "");
        EXPECT_THROW(Recognize(task, known, open, letters, &progress), DivisionCancelled);
        EXPECT_EQ(task.Estimation.FragCount, 77);
        EXPECT_EQ(progress.Done.load(), 2);
    }
}

TEST(RecognizeProgress, TheCertaintyCountsItsPassesAndStopsOnACancel) {
    for (const bool known : {false, true}) {
        SeriesTask task = NoisyTask(600, 9, 30);
        OpenWord open;
        open.Length = 3;
        std::vector<int32_t> letters;
        ASSERT_EQ(CheckOpenWord(open, kStandardLetterCount, letters), "");
        // The certainty needs a finished recognition, both the returned value and the placement
        // left in the task.
        const Recognition r = Recognize(task, known, open, letters);
        DivisionProgress finished;
        const Certainty whole = RecognizeCertainty(task, known, open, letters, r, 3, &finished);
        EXPECT_EQ(finished.Done.load(), 3);
        EXPECT_EQ(finished.Total.load(), 3);
        EXPECT_FALSE(whole.CostByCount.empty());
        // A fresh object, since the first has already counted to 3 and the cancelled run must be
        // seen to stop at 1.
        DivisionProgress progress;
        progress.OnStep = [&progress](int64_t done, int64_t) {
            if (done == 1) {
                progress.RequestCancel();
            }
        };
        EXPECT_THROW(RecognizeCertainty(task, known, open, letters, r, 3, &progress), DivisionCancelled);
        EXPECT_EQ(progress.Done.load(), 1);
    }
}

}  // namespace
}  // namespace quorvane
