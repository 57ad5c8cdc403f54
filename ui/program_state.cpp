/*
 * Keeps the run on show and tells listeners whether it was newly shown or replaced in place.
 */
#include "ui/program_state.h"

#include <utility>

namespace quorvane {

ProgramState::ProgramState() : Task(quorvane::Task()), Random(ProgramRandom()) {
    Dict.Reset();
}

void ProgramState::ShowRun(std::shared_ptr<const CompletedRun> run) {
    // Stored before the signal, so slots read the new run.
    m_shownRun = std::move(run);
    emit RunShown();
}

void ProgramState::ReplaceShownRun(std::shared_ptr<const CompletedRun> run) {
    m_shownRun = std::move(run);
    emit ShownRunChanged();
}

}  // namespace quorvane
