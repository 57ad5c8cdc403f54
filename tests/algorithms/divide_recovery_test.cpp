// Both divisions on sequences made by the generator in the standard presets. Without noise the
// observable sequence is exactly the model of the true arrangement, so the least cost is met there
// and nowhere else: the divisions must give back the true positions, and the true series ends
// wherever neighbouring series show different letters. With noise the truth need not be the
// optimum, but no answer may cost more than it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/divide.h"
#include "core/alphabet.h"
#include "core/lcg.h"
#include "core/series_generator.h"
#include "core/series_task.h"
#include "tests/algorithms/division_fixtures.h"

namespace quorvane {
namespace {

using division_fixtures::At;
using division_fixtures::IsValidDivision;
using division_fixtures::Join;
using division_fixtures::PriceOf;

/** One preset and pattern length, tried on `Seeds` consecutive seeds at every noise level. */
struct RecoveryCase {
    const char* Name;
    int32_t N;
    int32_t PatternLength;
    int32_t Letters;  // pattern letters are drawn from 1..Letters; 1 makes every split a tie
    uint32_t FirstSeed;
    int32_t Seeds;
    std::vector<int32_t> NoiseLevels;  // 0 first: the exact-recovery check
};

void PrintTo(const RecoveryCase& c, std::ostream* out) {
    *out << c.Name;
}

std::string CaseName(const testing::TestParamInfo<RecoveryCase>& c) {
    return c.param.Name;
}

/**
 * A run's data for one seed: the alphabet with its random letters drawn from this seed, the
 * preset's geometry, a random pattern, the series and the noise, all from one generator.
 * The noise is drawn after the series, so every level of one seed shares the same truth.
 */
void Generate(const RecoveryCase& c, uint32_t seed, int32_t level, SeriesTask& task) {
    Lcg rng;
    rng.Seed(seed);
    task.Alphabet = BuildAlphabet(rng);
    task.SetGeometry(c.N, kPresetTMin, kPresetTMax, kPresetFragLen);
    task.Pattern = std::make_unique<Word>();
    task.Pattern->Fill(c.PatternLength);
    for (int32_t s = 1; s <= c.PatternLength; ++s) {
        task.Pattern->Items[At(s)] = rng.Next() % c.Letters + 1;
    }
    ASSERT_TRUE(BuildSeries(task, rng));
    task.NoiseLevel = level;
    AddNoise(task.Observable, level, task.Unobservable, task.Noise, rng);
}

std::vector<int32_t> Positions(const SeriesSignal& s) {
    return {s.Pos.begin() + 1, s.Pos.begin() + s.FragCount + 1};
}

/** At noise 0: the true positions, and each identifiable series end. */
testing::AssertionResult RecoversTruth(const SeriesTask& task) {
    const SeriesSignal& truth = task.Unobservable;
    const SeriesSignal& est = task.Estimation;
    if (est.FragCount != truth.FragCount || Positions(est) != Positions(truth)) {
        return testing::AssertionFailure()
               << "positions (" << Join(Positions(est)) << "), true (" << Join(Positions(truth)) << ")";
    }
    const Word& pattern = *task.Pattern;
    for (int32_t s = 1; s < pattern.Count; ++s) {
        // Between two series of the same letter every cut prices alike: that end is not identifiable.
        if (pattern.Items[At(s)] != pattern.Items[At(s + 1)] && est.SeriesEnd[At(s)] != truth.SeriesEnd[At(s)]) {
            return testing::AssertionFailure() << "series " << s << " ends at fragment " << est.SeriesEnd[At(s)]
                                               << ", truly at " << truth.SeriesEnd[At(s)];
        }
    }
    return testing::AssertionSuccess();
}

/** Runs one division and checks what must hold at any noise level. */
testing::AssertionResult DividesNoWorseThanTruth(SeriesTask& task, bool known) {
    std::ostringstream diag;
    const int64_t cost = known ? DivideKnown(task, diag) : DivideUnknown(task);
    if (!diag.str().empty()) {
        return testing::AssertionFailure() << "DivideKnown complained: " << diag.str();
    }
    const testing::AssertionResult valid = IsValidDivision(task, cost, known ? task.FragNum : 0);
    if (!valid) {
        return valid;
    }
    const int64_t truthCost = PriceOf(task, task.Unobservable);
    if (cost > truthCost) {
        return testing::AssertionFailure() << "cost " << cost << " exceeds the true arrangement's " << truthCost;
    }
    return testing::AssertionSuccess();
}

class DivideRecovery : public testing::TestWithParam<RecoveryCase> {};

TEST_P(DivideRecovery, ExactWithoutNoiseNeverWorseThanTruthWithNoise) {
    const RecoveryCase& c = GetParam();
    for (int32_t i = 0; i < c.Seeds; ++i) {
        const uint32_t seed = c.FirstSeed + static_cast<uint32_t>(i);
        for (int32_t level : c.NoiseLevels) {
            for (bool known : {true, false}) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << ", noise " << level
                                                << (known ? ", known count" : ", unknown count"));
                SeriesTask task;
                Generate(c, seed, level, task);
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_TRUE(DividesNoWorseThanTruth(task, known))
                    << "pattern (" << Join(task.Pattern->Items, 1) << "), true positions ("
                    << Join(Positions(task.Unobservable)) << "), true series ends ("
                    << Join(task.Unobservable.SeriesEnd, 1) << ")";
                if (level == 0) {
                    ASSERT_TRUE(RecoversTruth(task)) << "pattern (" << Join(task.Pattern->Items, 1) << ")";
                }
            }
        }
    }
}

const std::vector<int32_t> kAllLevels = {0, 10, 50, 150, 1000};

INSTANTIATE_TEST_SUITE_P(Presets, DivideRecovery,
                         testing::Values(RecoveryCase{"N200_OneLetter", 200, 1, 21, 100, 80, kAllLevels},
                                         RecoveryCase{"N200_TwoLetters", 200, 2, 21, 200, 80, kAllLevels},
                                         RecoveryCase{"N200_ThreeLetters", 200, 3, 21, 300, 60, kAllLevels},
                                         RecoveryCase{"N200_FourLetters", 200, 4, 21, 400, 60, kAllLevels},
                                         RecoveryCase{"N200_FiveLetters", 200, 5, 21, 500, 60, kAllLevels},
                                         RecoveryCase{"N200_FiveOfTwoLetters", 200, 5, 2, 600, 60, kAllLevels},
                                         RecoveryCase{"N600_OneLetter", 600, 1, 21, 700, 16, kAllLevels},
                                         RecoveryCase{"N600_FiveLetters", 600, 5, 21, 800, 12, kAllLevels},
                                         RecoveryCase{"N600_NineLetters", 600, 9, 21, 900, 8, kAllLevels},
                                         RecoveryCase{"N600_FifteenLetters", 600, 15, 21, 1000, 6, kAllLevels},
                                         RecoveryCase{"N600_TenOfOneLetter", 600, 10, 1, 1100, 6, kAllLevels},
                                         RecoveryCase{"N1200_OneLetter", 1200, 1, 21, 1200, 6, kAllLevels},
                                         RecoveryCase{"N1200_FiveLetters", 1200, 5, 21, 1300, 3, kAllLevels},
                                         RecoveryCase{"N1200_TwelveLetters", 1200, 12, 21, 1400, 2, kAllLevels},
                                         RecoveryCase{"N1200_ThirtyLetters", 1200, 30, 21, 1500, 2, {0, 10, 150}}),
                         CaseName);

}  // namespace
}  // namespace quorvane
