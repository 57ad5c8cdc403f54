// Both divisions against a brute-force solver on thousands of small random problems: every
// admissible arrangement with every split into series is priced, and the divisions must reach that
// least cost with an answer that is itself admissible and priced as they claim.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/divide.h"
#include "algorithms/sets.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

using division_fixtures::At;
using division_fixtures::IsValidDivision;
using division_fixtures::Join;

/** A small problem as plain numbers, so that a failing one can be printed and replayed. */
struct SmallProblem {
    int32_t N = 0;
    int32_t L = 0;
    int32_t TMin = 0;
    int32_t TMax = 0;
    int32_t AMid = 0;
    int32_t BMid = 0;
    std::vector<std::vector<int32_t>> Letters;
    std::vector<int32_t> Pattern;  // letter numbers, series 1 first
    std::vector<int32_t> Y;
    int32_t K = 0;  // the count given to the known-count division

    int32_t BMax() const { return N - L; }
    int32_t KMax() const { return (N - L) / TMin + 1; }
    int32_t S() const { return static_cast<int32_t>(Pattern.size()); }

    std::string Describe() const {
        std::ostringstream out;
        out << "N=" << N << " L=" << L << " TMin=" << TMin << " TMax=" << TMax << " AMid=" << AMid << " BMid=" << BMid
            << " BMax=" << BMax() << " KMax=" << KMax() << " K=" << K << " letters=";
        for (const auto& letter : Letters) {
            out << "(" << Join(letter) << ")";
        }
        out << " pattern=(" << Join(Pattern) << ") y=(" << Join(Y) << ")";
        return out.str();
    }
};

/** The task a run would hold for this problem, with the geometry set as a run sets it. */
void Install(const SmallProblem& p, SeriesTask& task) {
    task.SetBounds(p.N, p.AMid, p.BMid, p.TMin, p.TMax, p.L);
    task.Alphabet = MakeAlphabet(p.Letters);
    task.Pattern = MakeWord(p.Pattern);
    task.Observable.Length = p.N;
    task.Observable.Samples = p.Y;
    task.FragNum = p.K;
    task.Unobservable.FragCount = p.K;
}

/**
 * Depth-first walk over every chain of (position, series) pairs: the first position in 0..AMid,
 * each next one TMin..TMax further, the series starting at 1 and rising by 0 or 1 per fragment.
 * A chain counts when it ends in BMid..BMax in series S (with exactly `count` fragments if
 * `count` > 0). Gives the least price, or nothing when no chain counts. Gives up (Aborted) past
 * `budget` visited chains, so that the caller can leave an oversized problem aside.
 */
class BruteForce {
public:
    BruteForce(const SmallProblem& p, int32_t count, int64_t budget) : p_(p), count_(count), budget_(budget) {
        cost_.assign(At(p.S()) + 1, std::vector<int64_t>(At(p.BMax()) + 1, 0));
        for (int32_t s = 1; s <= p.S(); ++s) {
            const std::vector<int32_t>& w = p.Letters[At(p.Pattern[At(s - 1)] - 1)];
            for (int32_t n = 0; n <= p.BMax(); ++n) {
                int64_t c = 0;
                for (int32_t j = 0; j < p.L; ++j) {
                    c += int64_t{w[At(j)]} * w[At(j)] - 2 * int64_t{w[At(j)]} * p.Y[At(n + j)];
                }
                cost_[At(s)][At(n)] = c;
            }
        }
    }

    std::optional<int64_t> Least() {
        for (int32_t n = 0; n <= std::min(p_.AMid, p_.BMax()); ++n) {
            Extend(n, 1, 1, cost_[1][At(n)]);
        }
        return best_;
    }

    bool Aborted() const { return visited_ > budget_; }

private:
    void Extend(int32_t at, int32_t fragments, int32_t series, int64_t sum) {
        if (++visited_ > budget_) {
            return;
        }
        if (at >= p_.BMid && series == p_.S() && (count_ == 0 || fragments == count_)) {
            best_ = best_ ? std::min(*best_, sum) : sum;
        }
        // With a known count, a full chain, or one with fewer fragments to come than series still
        // to open, can never count: cutting it keeps the walk small and leaves out no chain that does.
        if (count_ > 0 && (fragments == count_ || count_ - fragments < p_.S() - series)) {
            return;
        }
        for (int32_t next = at + p_.TMin; next <= std::min(at + p_.TMax, p_.BMax()); ++next) {
            for (int32_t s = series; s <= std::min(series + 1, p_.S()); ++s) {
                Extend(next, fragments + 1, s, sum + cost_[At(s)][At(next)]);
            }
        }
    }

    const SmallProblem& p_;
    int32_t count_;
    int64_t budget_;
    int64_t visited_ = 0;
    std::optional<int64_t> best_;
    std::vector<std::vector<int64_t>> cost_;  // [series][position]
};

enum class Samples { Random, Zero, Planted };
enum class Letters { Random, OneRepeated, TwoAlternating };

/** A family of random problems: how y and the pattern are drawn, and how many problems. */
struct Family {
    const char* Name;
    uint32_t Seed;
    int32_t Problems;
    Samples Y;
    Letters Pattern;
};

int32_t Draw(Lcg& rng, int32_t lo, int32_t hi) {
    return lo + rng.Next() % (hi - lo + 1);
}

// A pattern over a one-letter alphabet repeats that letter in every series, so every split into
// series is a tie; two alternating letters leave ties only where y is flat.
SmallProblem DrawProblem(Lcg& rng, const Family& family) {
    SmallProblem p;
    p.L = Draw(rng, 1, 3);
    p.TMin = Draw(rng, p.L + 1, p.L + 3);
    p.TMax = Draw(rng, p.TMin, p.TMin + 4);
    p.N = Draw(rng, p.L, 30);
    p.AMid = Draw(rng, 0, p.BMax());
    p.BMid = Draw(rng, 0, p.BMax());

    const int32_t alphabetSize = family.Pattern == Letters::Random           ? Draw(rng, 2, 4)
                                 : family.Pattern == Letters::TwoAlternating ? 2
                                                                             : 1;
    p.Letters.assign(At(alphabetSize), std::vector<int32_t>(At(p.L), 0));
    for (auto& letter : p.Letters) {
        for (auto& v : letter) {
            v = Draw(rng, -3, 3);
        }
    }
    const int32_t S = Draw(rng, 1, std::min(p.KMax(), 5));
    for (int32_t s = 1; s <= S; ++s) {
        p.Pattern.push_back(family.Pattern == Letters::Random ? Draw(rng, 1, alphabetSize)
                                                              : 1 + (s - 1) % alphabetSize);
    }
    // The larger of two draws: long chains are where a wrong step of a recursion shows.
    p.K = std::max(Draw(rng, S, p.KMax()), Draw(rng, S, p.KMax()));

    p.Y.assign(At(p.N), 0);
    if (family.Y == Samples::Random) {
        for (auto& v : p.Y) {
            v = Draw(rng, -6, 6);
        }
    } else if (family.Y == Samples::Planted) {
        // Letters at a rough chain of positions plus a little noise: an optimum that stands out.
        int32_t s = 1;
        for (int32_t at = Draw(rng, 0, p.AMid); at <= p.BMax(); at += Draw(rng, p.TMin, p.TMax)) {
            const std::vector<int32_t>& w = p.Letters[At(p.Pattern[At(s - 1)] - 1)];
            std::copy(w.begin(), w.end(), p.Y.begin() + at);
            s = std::min(s + Draw(rng, 0, 1), S);
        }
        for (auto& v : p.Y) {
            v += Draw(rng, -1, 1);
        }
    }
    return p;
}

constexpr int64_t kBudget = 40000;

/** What became of one problem for one division: checked, or left aside for want of an arrangement or for its size. */
enum class Verdict { Checked, NoArrangement, TooLarge };

testing::AssertionResult CheckUnknown(const SmallProblem& p, Verdict& verdict) {
    BruteForce brute(p, 0, kBudget);
    const std::optional<int64_t> least = brute.Least();
    if (brute.Aborted()) {
        verdict = Verdict::TooLarge;
        return testing::AssertionSuccess();
    }
    SeriesTask task;
    Install(p, task);
    bool anyCount = false;
    for (int32_t m = p.S(); m <= p.KMax(); ++m) {
        anyCount = anyCount || HasArrangement(task, m);
    }
    if (anyCount != least.has_value()) {
        return testing::AssertionFailure()
               << "HasArrangement says " << anyCount << ", the brute force found " << least.has_value();
    }
    if (!least) {
        verdict = Verdict::NoArrangement;
        return testing::AssertionSuccess();
    }
    verdict = Verdict::Checked;
    const int64_t cost = DivideUnknown(task);
    if (cost != *least) {
        return testing::AssertionFailure() << "DivideUnknown returned " << cost << ", the least cost is " << *least;
    }
    return IsValidDivision(task, cost, 0);
}

testing::AssertionResult CheckKnown(const SmallProblem& p, Verdict& verdict) {
    BruteForce brute(p, p.K, kBudget);
    const std::optional<int64_t> least = brute.Least();
    if (brute.Aborted()) {
        verdict = Verdict::TooLarge;
        return testing::AssertionSuccess();
    }
    SeriesTask task;
    Install(p, task);
    if (HasArrangement(task, p.K) != least.has_value()) {
        return testing::AssertionFailure() << "HasArrangement(" << p.K << ") says " << HasArrangement(task, p.K)
                                           << ", the brute force found " << least.has_value();
    }
    if (!least) {
        verdict = Verdict::NoArrangement;
        return testing::AssertionSuccess();
    }
    verdict = Verdict::Checked;
    std::ostringstream diag;
    const int64_t cost = DivideKnown(task, diag);
    if (!diag.str().empty()) {
        return testing::AssertionFailure() << "DivideKnown complained: " << diag.str();
    }
    if (cost != *least) {
        return testing::AssertionFailure() << "DivideKnown returned " << cost << ", the least cost is " << *least;
    }
    return IsValidDivision(task, cost, p.K);
}

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.Name;
}

std::string FamilyName(const testing::TestParamInfo<Family>& family) {
    return family.param.Name;
}

class DivideExhaustive : public testing::TestWithParam<Family> {};

TEST_P(DivideExhaustive, BothDivisionsReachTheLeastCost) {
    const Family& family = GetParam();
    Lcg rng;
    rng.Seed(family.Seed);
    int32_t knownChecked = 0;
    int32_t unknownChecked = 0;
    for (int32_t i = 0; i < family.Problems; ++i) {
        const SmallProblem p = DrawProblem(rng, family);
        Verdict known = Verdict::TooLarge;
        Verdict unknown = Verdict::TooLarge;
        ASSERT_TRUE(CheckUnknown(p, unknown)) << "unknown count, problem " << i << ": " << p.Describe();
        ASSERT_TRUE(CheckKnown(p, known)) << "known count, problem " << i << ": " << p.Describe();
        knownChecked += known == Verdict::Checked;
        unknownChecked += unknown == Verdict::Checked;
    }
    // Guards the generator of problems rather than the divisions: most draws must be usable.
    EXPECT_GE(knownChecked, family.Problems / 3);
    EXPECT_GE(unknownChecked, family.Problems / 2);
}

INSTANTIATE_TEST_SUITE_P(Families, DivideExhaustive,
                         testing::Values(Family{"RandomSamples", 11, 3000, Samples::Random, Letters::Random},
                                         Family{"PlantedLetters", 23, 2000, Samples::Planted, Letters::Random},
                                         Family{"ZeroSamples", 37, 800, Samples::Zero, Letters::Random},
                                         Family{"OneLetterRepeated", 41, 1200, Samples::Random, Letters::OneRepeated},
                                         Family{"OneLetterOnZeros", 53, 500, Samples::Zero, Letters::OneRepeated},
                                         Family{"TwoLettersAlternating", 67, 1200, Samples::Planted,
                                                Letters::TwoAlternating}),
                         FamilyName);

}  // namespace
}  // namespace quorvane
