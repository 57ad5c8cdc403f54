#include "ui/letters_in_use.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "run/presets.h"
#include "ui/control_panel.h"
#include "ui/program_state.h"

namespace quorvane {

void UseLetters(ProgramState& state, std::unique_ptr<Alphabet> alphabet) {
    SeriesTask& task = state.Task;
    const int32_t length = alphabet->LetterLength;
    task.Alphabet = std::move(alphabet);
    state.Dict.RemoveAllWords();
    // With no word left there is none to extend: the next letter clicked starts one.
    state.Dict.WordOpen = 0;
    task.Pattern.reset();
    // The bounds stay; the length follows the letters, as a run will set it.
    if (const int64_t n = int64_t{task.BMax} + length; n <= std::numeric_limits<int32_t>::max()) {
        task.SetBounds(static_cast<int32_t>(n), task.AMid, task.BMid, task.TMin, task.TMax, length);
    } else {
        task.FragLen = length;
    }
    if (ControlPanel* panel = state.Panel) panel->OfferPresets(length == kPresetFragLen);
    state.DictionaryEdited();
    state.LettersReplaced();
}

void AddLetter(ProgramState& state, std::unique_ptr<Alphabet> alphabet) {
    state.Task.Alphabet = std::move(alphabet);
    state.DictionaryEdited();
    state.LettersReplaced();
}

}  // namespace quorvane
