#include "ui/letters_in_use.h"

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
    task.Pattern.reset();
    task.SetBounds(task.BMax + length, task.AMid, task.BMid, task.TMin, task.TMax, length);
    if (ControlPanel* panel = state.Panel) panel->OfferPresets(length == kPresetFragLen);
    state.DictionaryEdited();
    state.LettersReplaced();
}

}  // namespace quorvane
