#include "run/experiment.h"

#include <limits>
#include <new>
#include <utility>

#include "algorithms/divide.h"
#include "algorithms/division_bytes.h"
#include "algorithms/local_costs.h"
#include "algorithms/params_check.h"
#include "algorithms/tables.h"
#include "core/series_generator.h"
#include "run/memory_price.h"

namespace quorvane {
namespace {

RunOutcome Stop(RunOutcome outcome, std::string message) {
    outcome.Status = RunStatus::Stopped;
    outcome.Message = std::move(message);
    return outcome;
}

// The previous run's records, kept until the new run has completed.
struct SavedRun {
    SeriesSignal Unobservable;
    Signal Observable;
    Signal Noise;
    SeriesSignal Estimation;
    int32_t FragNum;

    explicit SavedRun(SeriesTask& t)
        : Unobservable(std::move(t.Unobservable)),
          Observable(std::move(t.Observable)),
          Noise(std::move(t.Noise)),
          Estimation(std::move(t.Estimation)),
          FragNum(t.FragNum) {}

    void Restore(SeriesTask& t) {
        t.Unobservable = std::move(Unobservable);
        t.Observable = std::move(Observable);
        t.Noise = std::move(Noise);
        t.Estimation = std::move(Estimation);
        t.FragNum = FragNum;
        // Like every other stop, the run leaves a pattern without letters.
        t.Pattern = std::make_unique<Word>();
    }
};

// Checks that need only the pattern and the geometry; an empty string lets the run go on.
std::string CheckPattern(const SeriesTask& task, const Dictionary::WordSlot& word, bool knownCount,
                         uint64_t budgetBytes) {
    if (word.Length < 1) {
        return kMsgEmptyPattern;
    }
    for (int32_t j = 1; j <= word.Length; ++j) {
        const int32_t letter = word.Letters[static_cast<std::size_t>(j)];
        if (!task.Alphabet || letter < 1 || letter > task.Alphabet->LetterCount) {
            return kMsgLetterOutside;
        }
    }
    const MemoryPrice price = PriceRun(GeometryOf(task), word.Length, knownCount, budgetBytes);
    if (!price.Fits()) {
        return TooLargeMessage(price);
    }
    if (const WorkPrice work = PriceWork(task.N, task.FragLen, word.Length); !work.Fits()) {
        return TooMuchWorkMessage(work);
    }
    // Bounds whose fragments the generator can never place are refused before it tries.
    return CheckPlacement({task.AMid, task.BMid, task.BMax, task.TMin, task.TMax});
}

// Whether the costs would fit on the noiseless sequence: when they would not, the letters' size
// is what overflows them, not the noise. The noiseless samples stand in for the observable ones
// for the one check and go back.
bool CostsFitWithoutNoise(SeriesTask& task, int32_t maxFragments) {
    std::swap(task.Observable.Samples, task.Unobservable.Samples);
    const bool fit = CostsFit(task, maxFragments);
    std::swap(task.Observable.Samples, task.Unobservable.Samples);
    return fit;
}

// The checks a run whose word is left open takes before anything is generated: the word's form,
// its length against KMax, and the memory of the sequences and of the recognition. The message of
// the first that fails, or an empty string with `letters` holding the letters it may read.
std::string RefuseOpenRun(const SeriesTask& task, const OpenWord& open, bool knownCount, uint64_t budgetBytes,
                          std::vector<int32_t>& letters) {
    if (std::string problem = CheckOpenWord(open, task.Alphabet->LetterCount, letters); !problem.empty()) {
        return problem;
    }
    if ((open.Kind == OpenWord::Form::Length ? open.Length : 1) > task.KMax) {
        return kMsgPatternTooLong;
    }
    // The sequences as a one-letter run prices them, and the recognition in place of its division.
    const DivisionGeometry geometry = GeometryOf(task);
    const long double bytes = RunBytesBeforeCount(geometry, 1, false) +
                              RecognizeBytes(geometry, open, static_cast<int64_t>(letters.size()), knownCount);
    if (const MemoryPrice price = PriceBytes(task.N, bytes, budgetBytes); !price.Fits()) {
        return TooLargeMessage(price);
    }
    return {};
}

// The division of the sequence generated, or with `open` the recognition of its word, into
// `outcome`'s cost (left absent when there is none) and recognition.
void DivideInto(RunOutcome& outcome, SeriesTask& task, bool knownCount, const OpenWord* open,
                const std::vector<int32_t>& letters, std::ostream& diag, DivisionProgress* progress) {
    if (open != nullptr) {
        Recognition recognized = Recognize(task, knownCount, *open, letters, progress);
        if (recognized.Cost != kNoValue) {
            outcome.Cost = recognized.Cost;
            outcome.Recognized = std::move(recognized);
        }
        return;
    }
    const int64_t cost = knownCount ? DivideKnown(task, diag, progress) : DivideUnknown(task, progress);
    if (cost != kNoValue) {
        outcome.Cost = cost;
    }
}

// Generation, noise and division; the caller has checked the pattern and the memory they need
// before the count is drawn. The known count's division is priced for the count drawn.
RunOutcome GenerateAndDivide(SeriesTask& task, Lcg& rng, bool knownCount, RunOutcome outcome, std::ostream& diag,
                             uint64_t budgetBytes, DivisionProgress* progress, const OpenWord* open) {
    std::vector<int32_t> letters;
    if (open != nullptr) {
        // Like every other stop, these leave a pattern without letters.
        if (std::string problem = RefuseOpenRun(task, *open, knownCount, budgetBytes, letters); !problem.empty()) {
            task.Pattern = std::make_unique<Word>();
            return Stop(outcome, std::move(problem));
        }
    }
    SavedRun saved(task);
    try {
        division::CheckCancel(progress);
        // The generation of a long sequence takes seconds too: it watches the same Cancel.
        const std::atomic<bool>* stop = progress != nullptr ? &progress->Cancel : nullptr;
        if (!BuildSeries(task, rng, stop)) {
            saved.Restore(task);
            return Stop(outcome, kMsgNoRoom);
        }
        if (knownCount && open == nullptr) {
            if (const MemoryPrice price = PriceDrawnRun(task, task.Pattern->Count, budgetBytes); !price.Fits()) {
                saved.Restore(task);
                return Stop(outcome, TooLargeMessage(price));
            }
        }
        division::CheckCancel(progress);
        AddNoise(task.Observable, task.NoiseLevel, task.Unobservable, task.Noise, rng, stop);
        const int32_t maxFragments = knownCount ? task.FragNum : task.KMax;
        if (open != nullptr ? !RecognizeTotalsFit(task, *open, letters) : !CostsFit(task, maxFragments)) {
            const char* message =
                open != nullptr || CostsFitWithoutNoise(task, maxFragments) ? kMsgNoiseTooLarge : kMsgLettersTooLarge;
            saved.Restore(task);
            return Stop(outcome, message);
        }
        DivideInto(outcome, task, knownCount, open, letters, diag, progress);
    } catch (const std::bad_alloc&) {
        saved.Restore(task);
        return Stop(outcome, kMsgOutOfMemory);
    } catch (const WorkCancelled&) {
        saved.Restore(task);
        outcome.Status = RunStatus::Cancelled;
        outcome.Message = kMsgCancelled;
        return outcome;
    }
    outcome.Status = RunStatus::Completed;
    return outcome;
}

}  // namespace

RunOutcome RunExperiment(SeriesTask& task, Dictionary& dictionary, Lcg& rng, bool knownCount, int32_t noiseLevel,
                         const std::string& paramsChoice, std::ostream& diag, uint64_t budgetBytes,
                         DivisionProgress* progress, const OpenWord* open) {
    RunOutcome outcome;
    outcome.Seed = rng.State();
    dictionary.CloseForRun();
    task.NoiseLevel = noiseLevel;
    // Any text other than the three presets keeps the task's own parameters, as "Another" does.
    if (const int32_t n = PresetLength(paramsChoice); n != 0) {
        outcome.PresetApplied = true;
        task.SetGeometry(n, kPresetTMin, kPresetTMax, kPresetFragLen);
    }
    if (dictionary.WordCount != 1) {
        return Stop(outcome, kMsgNoPattern);
    }
    task.Pattern = std::make_unique<Word>();
    const int32_t fragLen = task.Alphabet ? task.Alphabet->LetterLength : kPresetFragLen;
    if (fragLen != kPresetFragLen) {
        if (outcome.PresetApplied) {
            return Stop(outcome, kMsgPresetLetters);
        }
        // Bounds set for letters of one length may not hold for the letters now in use.
        if (std::string problem =
                CheckSeriesParams({task.AMid, task.BMid, task.BMax, task.TMin, task.TMax}, 0, fragLen);
            !problem.empty()) {
            return Stop(outcome, std::move(problem));
        }
    }
    const int64_t n = int64_t{task.BMax} + fragLen;
    if (n > std::numeric_limits<int32_t>::max()) {
        // Priced as the same parameters on n samples, for the shortest pattern.
        DivisionGeometry geometry = GeometryOf(task);
        geometry.FragLen = fragLen;
        return Stop(outcome, TooLargeMessage(PriceRun(WithLength(geometry, n), 1, knownCount, budgetBytes)));
    }
    task.SetBounds(static_cast<int32_t>(n), task.AMid, task.BMid, task.TMin, task.TMax, fragLen);
    if (dictionary.MinWordLength > task.KMax) {
        return Stop(outcome, kMsgWordsTooLong);
    }
    const Dictionary::WordSlot& word = dictionary.WordAt(1);
    if (word.Length > task.KMax) {
        return Stop(outcome, kMsgPatternTooLong);
    }
    if (std::string problem = CheckPattern(task, word, knownCount, budgetBytes); !problem.empty()) {
        return Stop(outcome, std::move(problem));
    }
    task.Pattern->Fill(word.Length);
    for (int32_t j = 1; j <= word.Length; ++j) {
        task.Pattern->Items[static_cast<std::size_t>(j)] = word.Letters[static_cast<std::size_t>(j)];
    }
    return GenerateAndDivide(task, rng, knownCount, outcome, diag, budgetBytes, progress, open);
}

}  // namespace quorvane
