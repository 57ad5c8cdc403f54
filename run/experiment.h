#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "algorithms/division_progress.h"
#include "algorithms/recognize.h"
#include "core/dictionary.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "run/admission.h"
#include "run/presets.h"

namespace quorvane {

/** Stopped: refused or failed, with a message to show; Cancelled: the caller's hook asked to stop. */
enum class RunStatus { Completed, Stopped, Cancelled };

/** What a run left for its caller: only the control panel turns it into a message box. */
struct RunOutcome {
    RunStatus Status = RunStatus::Completed;
    std::string Message;          // the text to show when Stopped or Cancelled
    bool PresetApplied = false;   // a standard preset was applied, whatever the status
    std::optional<int64_t> Cost;  // the division's least total cost, when one ran
    uint32_t Seed = 0;            // the generator's state as the run began, which repeats it
    /** With the word left open: what the division read, when it found an answer. */
    std::optional<Recognition> Recognized;
};

// The run's refusals, in the order they are tested.
inline constexpr const char* kMsgNoPattern = "Не выбран образец.";
inline constexpr const char* kMsgWordsTooLong = "Слишком длинные слова в словаре!!!";
inline constexpr const char* kMsgPatternTooLong = "Выбранное слово слишком длино, чтобы быть образцом";
inline constexpr const char* kMsgEmptyPattern = "Образец не содержит ни одной буквы.";
inline constexpr const char* kMsgLetterOutside = "Образец содержит букву вне алфавита.";
inline constexpr const char* kMsgNoRoom = "Фрагменты не помещаются: для последнего фрагмента нет допустимых позиций.";
inline constexpr const char* kMsgNoiseTooLarge = "Уровень шума слишком велик для последовательности такой длины.";
// The same overflow with the noise left out: the letters' own samples are the cause.
inline constexpr const char* kMsgLettersTooLarge = "Буквы слишком велики для последовательности такой длины.";
inline constexpr const char* kMsgOutOfMemory = "Не хватило памяти для разбиения последовательности.";
inline constexpr const char* kMsgPresetLetters =
    "Стандартные параметры рассчитаны на буквы из 20 отсчётов. Выберите \"Another\" и задайте параметры для своих "
    "букв.";
// Not a refusal: the run was cancelled on request.
inline constexpr const char* kMsgCancelled = "Разбиение прервано.";

/**
 * One experiment: takes word 1 of `dictionary` as the pattern, generates the sequences with `rng`,
 * adds noise of `noiseLevel` and divides with the known (DivideKnown) or unknown (DivideUnknown)
 * count. Stops with a message, before any sequence is touched, when the Dictionary does not hold
 * exactly one usable word, the run would not fit in `budgetBytes` (PriceRun), its local costs would
 * take more work than PriceWork allows, or its bounds need more fragments than the generator places
 * (CheckPlacement); with the count known, stops after generation when the division of the count
 * drawn would not fit (PriceDrawnRun). A stop after generation began puts the previous run's
 * sequences back. Whatever stops it, the task is left as the steps before
 * the stop made it: a preset applied stays applied, and the pattern is a fresh word without letters.
 * "Something wrong with Omega" goes to `diag`.
 * Fragments are as long as the task's letters. A preset with letters of another length than the
 * presets' is refused (kMsgPresetLetters), and so are own bounds the dialog would refuse for them.
 * With `progress`, the division reports its steps there, and a Cancel set before or during the
 * generation or the division ends the run as Cancelled, the task restored as for a stop.
 * With `open`, word 1 is only the truth the generator renders: the division chooses the word
 * among the open word's letters (Recognize), priced by RecognizeBytes before generation, and the
 * outcome carries what it read; the task's Pattern stays the truth.
 */
RunOutcome RunExperiment(SeriesTask& task, Dictionary& dictionary, Lcg& rng, bool knownCount, int32_t noiseLevel,
                         const std::string& paramsChoice, std::ostream& diag = std::cout,
                         uint64_t budgetBytes = MemoryBudgetBytes(), DivisionProgress* progress = nullptr,
                         const OpenWord* open = nullptr);

}  // namespace quorvane
