#include "run/experiment.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/division_bytes.h"
#include "algorithms/params_check.h"
#include "algorithms/sets.h"
#include "run/admission.h"

namespace quorvane {
namespace {

// A fresh program: the alphabet from the generator's start state and the frame's default geometry.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lcg start;
        task.Alphabet = BuildAlphabet(start);
        task.SetGeometry(200, 40, 135, 20);
        rng.Seed(20261214);
        dictionary.Reset();
    }

    void TypeWord(const std::vector<int32_t>& letters) {
        for (int32_t letter : letters) dictionary.AppendLetter(letter, false);
    }

    RunOutcome Run(bool known, const std::string& params, int32_t noise = 0) {
        return RunExperiment(task, dictionary, rng, known, noise, params, diag);
    }

    SeriesTask task;
    Dictionary dictionary;
    Lcg rng;
    std::ostringstream diag;
};

TEST_F(RunTest, CompletedRunFillsTheWholeExperiment) {
    TypeWord({3, 11});
    for (bool known : {true, false}) {
        const RunOutcome out = Run(known, kPreset600, 20);
        ASSERT_EQ(out.Status, RunStatus::Completed) << out.Message;
        EXPECT_TRUE(out.PresetApplied);
        EXPECT_TRUE(out.Cost.has_value());
        EXPECT_EQ(task.N, 600);
        EXPECT_EQ(task.Pattern->Count, 2);
        EXPECT_EQ(task.Pattern->Items[1], 3);
        EXPECT_EQ(task.Pattern->Items[2], 11);
        EXPECT_EQ(task.NoiseLevel, 20);
        EXPECT_EQ(task.Unobservable.FragCount, task.FragNum);
        EXPECT_EQ(task.Observable.Length, 600);
        EXPECT_EQ(task.Noise.Length, 600);
        EXPECT_EQ(task.Estimation.Length, 600);
        EXPECT_EQ(task.Estimation.SeriesEnd[2], task.Estimation.FragCount);
        if (known) {
            EXPECT_EQ(task.Estimation.FragCount, task.FragNum);
        }
        EXPECT_EQ(dictionary.WordOpen, 0);
        EXPECT_EQ(dictionary.MinWordLength, 2);
    }
}

// Patterns a run cannot use stop it with their message after the preset was applied; the lengths
// are weighed against KMax, or against the shortest word once an earlier run lowered it to 0.
TEST_F(RunTest, UnusablePatternsStopWithTheirMessageAfterThePreset) {
    struct Case {
        const char* Name;
        std::function<void(Dictionary&)> Type;
        bool Known;
        const char* Params;
        const char* Message;
        int32_t N;
    };
    const auto word = [](std::vector<int32_t> letters) {
        return [letters](Dictionary& d) {
            for (const int32_t letter : letters) d.AppendLetter(letter, false);
        };
    };
    const Case cases[] = {
        {"empty Dictionary", [](Dictionary&) {}, false, kPreset200, "Не выбран образец.", 200},
        {"empty Dictionary at the 600 preset", [](Dictionary&) {}, true, kPreset600, "Не выбран образец.", 600},
        {"two words",
         [](Dictionary& d) {
             d.AppendLetter(1, true);
             d.AppendLetter(2, true);
         },
         true, kPreset200, "Не выбран образец.", 200},
        {"31 letters over KMax 30", word(std::vector<int32_t>(31, 4)), false, kPreset1200, "Слишком длинные слова в словаре!!!", 1200},
        {"6 letters over KMax 5", word({1, 2, 3, 4, 5, 6}), false, kPreset200, "Слишком длинные слова в словаре!!!", 200},
        {"6 letters after a run on an empty Dictionary",
         [&](Dictionary& d) {
             d.CloseForRun();
             word({1, 2, 3, 4, 5, 6})(d);
         },
         false, kPreset200, "Выбранное слово слишком длино, чтобы быть образцом", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        c.Type(dictionary);
        const RunOutcome out = Run(c.Known, c.Params);
        EXPECT_EQ(out.Status, RunStatus::Stopped);
        EXPECT_EQ(out.Message, c.Message);
        EXPECT_TRUE(out.PresetApplied);
        EXPECT_EQ(task.N, c.N);
    }
}

TEST_F(RunTest, ThirtyLettersFitTheLongestPreset) {
    TypeWord(std::vector<int32_t>(30, 4));
    const RunOutcome out = Run(false, kPreset1200);
    EXPECT_EQ(out.Status, RunStatus::Completed) << out.Message;
}

TEST_F(RunTest, AnotherKeepsTheUsersBoundsAndRecomputesN) {
    task.BMax = 380;  // as accepted by the parameters dialog
    task.BMid = 250;
    TypeWord({5});
    const RunOutcome out = Run(false, kParamsAnother);
    ASSERT_EQ(out.Status, RunStatus::Completed) << out.Message;
    EXPECT_FALSE(out.PresetApplied);
    EXPECT_EQ(task.N, 400);
    EXPECT_EQ(task.KMax, 380 / 40 + 1);
    EXPECT_EQ(task.Unobservable.Length, 400);

    // Any other text in the box keeps the task's parameters too.
    EXPECT_FALSE(Run(false, "300 (Custom)").PresetApplied);
    EXPECT_EQ(task.N, 400);
}

TEST_F(RunTest, PresetReplacesTheUsersBounds) {
    task.BMax = 380;
    task.TMin = 50;
    TypeWord({5});
    const RunOutcome out = Run(false, kPreset600);
    EXPECT_TRUE(out.PresetApplied);
    EXPECT_EQ(task.N, 600);
    EXPECT_EQ(task.TMin, 40);
    EXPECT_EQ(task.TMax, 135);
    EXPECT_EQ(task.AMid, 115);
    EXPECT_EQ(task.BMid, 465);
    EXPECT_EQ(task.BMax, 580);
}

TEST_F(RunTest, UnusablePatternsStopBeforeAnySequenceIsTouched) {
    TypeWord({3});
    ASSERT_EQ(Run(true, kPreset200, 5).Status, RunStatus::Completed);
    const std::vector<int32_t> previous = task.Observable.Samples;
    const int32_t previousCount = task.FragNum;

    struct Case {
        std::vector<int32_t> letters;
        const char* message;
    };
    const Case cases[] = {
        {{}, kMsgEmptyPattern},
        {{3, 22}, kMsgLetterOutside},
        {{0}, kMsgLetterOutside},
    };
    for (const Case& c : cases) {
        dictionary.Reset();
        dictionary.AppendLetter(1, false);
        dictionary.RemoveLastLetter();  // word 1 exists with no letters
        for (int32_t letter : c.letters) dictionary.AppendLetter(letter, false);
        const RunOutcome out = Run(true, kPreset200, 5);
        EXPECT_EQ(out.Status, RunStatus::Stopped);
        EXPECT_EQ(out.Message, c.message);
        EXPECT_EQ(task.Observable.Samples, previous);
        EXPECT_EQ(task.FragNum, previousCount);
    }
}

TEST_F(RunTest, GeometryTooLargeForMemoryStopsWithTheNeededSize) {
    TypeWord({3});
    ASSERT_EQ(Run(false, kPreset200).Status, RunStatus::Completed);
    const std::vector<int32_t> previous = task.Unobservable.Samples;
    // Parameters the dialog accepts, but whose tables would need far more than a quarter of memory.
    task.AMid = 115;
    task.BMid = 65;
    task.BMax = 2000000000;
    task.TMin = 40;
    task.TMax = 135;
    for (bool known : {true, false}) {
        const RunOutcome out = Run(known, kParamsAnother);
        EXPECT_EQ(out.Status, RunStatus::Stopped);
        EXPECT_NE(out.Message.find("Слишком длинная последовательность"), std::string::npos) << out.Message;
        EXPECT_NE(out.Message.find("МБ"), std::string::npos);
        // And how long a sequence the same pattern and parameters may have instead.
        EXPECT_NE(out.Message.find("С этим образцом допустима длина не более"), std::string::npos) << out.Message;
        EXPECT_EQ(task.Unobservable.Samples, previous);
    }
    task.BMax = 2147483647;  // N = BMax + 20 would not even fit in 32 bits
    EXPECT_EQ(Run(false, kParamsAnother).Status, RunStatus::Stopped);
}

TEST_F(RunTest, NoiseLevelsUpToTheLargestAreSafe) {
    TypeWord({13, 14});
    for (bool known : {true, false}) {
        const RunOutcome out = Run(known, kPreset1200, 2147483647);
        EXPECT_EQ(out.Status, RunStatus::Completed) << out.Message;
        EXPECT_TRUE(out.Cost.has_value());
    }
}

TEST_F(RunTest, KnownAndUnknownPickTheirDivision) {
    TypeWord({7, 8});
    // At noise 0 both recover the truth; the unknown-count division also finds the count.
    for (bool known : {true, false}) {
        ASSERT_EQ(Run(known, kPreset600).Status, RunStatus::Completed);
        ASSERT_EQ(task.Estimation.FragCount, task.FragNum);
        for (int32_t i = 1; i <= task.FragNum; ++i) {
            EXPECT_EQ(task.Estimation.Pos[static_cast<std::size_t>(i)],
                      task.Unobservable.Pos[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(task.Estimation.Samples, task.Unobservable.Samples);
    }
    EXPECT_EQ(diag.str(), "");
}

// Bounds that need more fragments than the generator can place stop before it runs, naming the
// limit and the fields to change; the values it suggests are the first ones accepted.
TEST_F(RunTest, TooManyFragmentsStopBeforeGeneration) {
    TypeWord({3});
    ASSERT_EQ(Run(false, kPreset200).Status, RunStatus::Completed);
    const std::vector<int32_t> previous = task.Unobservable.Samples;
    task.AMid = 115;
    task.BMid = 9999845;
    task.BMax = 9999980;
    task.TMin = 40;
    task.TMax = 135;
    const RunOutcome out = Run(false, kParamsAnother);
    EXPECT_EQ(out.Status, RunStatus::Stopped);
    EXPECT_EQ(out.Message,
              "Слишком много фрагментов: при этих параметрах их не меньше 74074, а генератор размещает не более "
              "32768. Уменьшите B- до 4423660 или увеличьте T_max до 306.");
    EXPECT_EQ(task.Unobservable.Samples, previous);

    struct Case {
        SeriesParams Bounds;
        bool Accepted;
    };
    const Case cases[] = {
        {{115, 4423660, 4423795, 40, 135}, true},   // 32768 fragments at the least
        {{115, 4423661, 4423796, 40, 135}, false},  // 32769
        {{115, 9999845, 9999980, 40, 306}, true},   // the suggested T_max
        {{115, 9999845, 9999980, 40, 305}, false},
        {{5000, 100, 200000, 40, 135}, true},  // BMid below AMid: one fragment may do
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "BMid " << c.Bounds.BMid << ", TMax " << c.Bounds.TMax);
        EXPECT_EQ(CheckPlacement(c.Bounds).empty(), c.Accepted) << CheckPlacement(c.Bounds);
        EXPECT_EQ(FewestFragments(c.Bounds) <= kMostPlacedFragments, c.Accepted);
    }
}

// With the count known, a run is priced for the count it draws, exactly as the division's plan
// lays it out, not for the worst count up to KMax: a budget of exactly that price completes, one
// byte less stops after generation and puts the previous run back, as every stop does.
TEST_F(RunTest, KnownCountIsPricedForTheCountDrawn) {
    TypeWord({3, 9});
    ASSERT_EQ(Run(true, kPreset200).Status, RunStatus::Completed);
    task.AMid = 115;
    task.BMid = 19865;
    task.BMax = 19980;
    task.TMin = 40;
    task.TMax = 135;
    const uint32_t start = rng.State();
    ASSERT_EQ(RunExperiment(task, dictionary, rng, true, 10, kParamsAnother, diag, uint64_t{1} << 40).Status,
              RunStatus::Completed);
    const int32_t drawn = task.FragNum;
    const long double exact = PriceDrawnRun(task, 2, uint64_t{1} << 40).NeededBytes;
    ASSERT_GT(exact, 0);
    EXPECT_LT(exact, RunBytes(GeometryOf(task), 2, true) + kProcessBaselineBytes)
        << "the closed form over every count refuses it";
    const std::vector<int32_t> previous = task.Observable.Samples;
    const std::vector<int32_t> previousEstimation = task.Estimation.Pos;

    rng.Seed(start);
    const RunOutcome refused =
        RunExperiment(task, dictionary, rng, true, 10, kParamsAnother, diag, static_cast<uint64_t>(exact) - 1);
    EXPECT_EQ(refused.Status, RunStatus::Stopped);
    EXPECT_NE(refused.Message.find("Слишком длинная последовательность"), std::string::npos) << refused.Message;
    EXPECT_EQ(task.Observable.Samples, previous);
    EXPECT_EQ(task.Estimation.Pos, previousEstimation);
    EXPECT_EQ(task.FragNum, drawn);  // the previous run's, which drew the same count

    rng.Seed(start);
    const RunOutcome fits =
        RunExperiment(task, dictionary, rng, true, 10, kParamsAnother, diag, static_cast<uint64_t>(exact));
    EXPECT_EQ(fits.Status, RunStatus::Completed) << fits.Message;
    EXPECT_EQ(task.FragNum, drawn);
}

// The local costs' multiply-adds are bounded as memory is: a run whose costs would take more stops
// before any sequence is touched, naming the limit, whatever memory it is allowed.
TEST_F(RunTest, LocalCostsBeyondTheWorkBoundStopBeforeGeneration) {
    TypeWord({3});
    ASSERT_EQ(Run(false, kPreset200).Status, RunStatus::Completed);
    const std::vector<int32_t> previous = task.Unobservable.Samples;
    // 17 letters over 50 million samples: about 1.7e10 multiply-adds.
    dictionary.Reset();
    TypeWord(std::vector<int32_t>(17, 3));
    task.AMid = 115;
    task.BMid = 4423660;
    task.BMax = 49999980;
    task.TMin = 40;
    task.TMax = 135;
    const RunOutcome out = RunExperiment(task, dictionary, rng, false, 0, kParamsAnother, diag, uint64_t{1} << 50);
    EXPECT_EQ(out.Status, RunStatus::Stopped);
    EXPECT_EQ(out.Message, TooMuchWorkMessage(PriceWork(50000000, 20, 17)));
    EXPECT_NE(out.Message.find("16000000000"), std::string::npos) << out.Message;
    EXPECT_EQ(task.Unobservable.Samples, previous);
}

// A cancel before the run, or from the division's hook at its first or last step: the run ends as
// Cancelled and puts the previous run's sequences and estimation back, as a stop does.
TEST_F(RunTest, CancelledRunRestoresThePreviousRun) {
    TypeWord({7, 8});
    ASSERT_EQ(Run(true, kPreset600, 10).Status, RunStatus::Completed);
    const SeriesTask& t = task;
    const std::vector<int32_t> observable = t.Observable.Samples;
    const std::vector<int32_t> truth = t.Unobservable.Pos;
    const std::vector<int32_t> estimation = t.Estimation.Pos;
    const int32_t fragments = t.FragNum;
    struct Case {
        const char* Name;
        bool Known;
        int64_t CancelAfter;  // steps; 0: before the run, -1: after the last
    };
    const Case cases[] = {
        {"before the run", true, 0},          {"after the first layer", true, 1},   {"after the last layer", true, -1},
        {"after the first series", false, 1}, {"after the last series", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DivisionProgress progress;
        if (c.CancelAfter == 0) {
            progress.RequestCancel();
        }
        progress.OnStep = [&](int64_t done, int64_t total) {
            if (done == c.CancelAfter || (c.CancelAfter < 0 && done == total)) {
                progress.RequestCancel();
            }
        };
        const RunOutcome out =
            RunExperiment(task, dictionary, rng, c.Known, 10, kPreset1200, diag, MemoryBudgetBytes(), &progress);
        EXPECT_EQ(out.Status, RunStatus::Cancelled);
        EXPECT_EQ(out.Message, kMsgCancelled);
        EXPECT_FALSE(out.Cost.has_value());
        EXPECT_EQ(t.Observable.Samples, observable);
        EXPECT_EQ(t.Unobservable.Pos, truth);
        EXPECT_EQ(t.Estimation.Pos, estimation);
        EXPECT_EQ(t.FragNum, fragments);
        EXPECT_EQ(t.Pattern->Count, Word().Count);  // a fresh word, as after a stop
    }
    // The same hook without a cancel lets the next run complete.
    DivisionProgress progress;
    EXPECT_EQ(RunExperiment(task, dictionary, rng, false, 10, kPreset1200, diag, MemoryBudgetBytes(), &progress).Status,
              RunStatus::Completed);
    EXPECT_EQ(progress.Done.load(), 2);
}

}  // namespace
}  // namespace quorvane
