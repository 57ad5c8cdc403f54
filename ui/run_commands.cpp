/*
 * Builds the File menu's commands on runs and keeps their enabled state in step with the program.
 * The command groups share one context, which is how they see each other's work in progress. Menu
 * items only forward to a group, except the seed command, which is handled here. Signals from the
 * program state drive UpdateActions, which needs the two lists that AddTo fills.
 */
#include "ui/run_commands.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include "ui/program_state.h"
#include "ui/seed_dialog.h"

namespace quorvane {

RunCommands::RunCommands(QWidget* window, ProgramState& state)
    : QObject(window), m_window(window), m_state(state), m_context(window, state) {
    // RunShown carries no running flag, so false is passed; this is what enables the items that
    // need a run once the first one is on show.
    connect(&m_state, &ProgramState::RunShown, this, [this] { UpdateActions(false); });
    connect(&m_state, &ProgramState::RunningChanged, this, &RunCommands::UpdateActions);
    m_exports = new ExportCommands(m_context, this);
    m_experiments = new ExperimentCommands(m_context, this);
    m_sequences = new SequenceCommands(m_context, this);
    m_studies = new StudyCommands(m_context, this);
    m_certainty = new CertaintyCommands(m_context, this);
}

void RunCommands::UpdateActions(bool running) {
    for (QAction* action : m_actions) action->setEnabled(!running);
    // With no run on show these stay disabled even when idle, so their commands can't be chosen
    // from the menu before there is a record to save or export.
    for (QAction* action : m_needRun) action->setEnabled(!running && m_state.ShownRun() != nullptr);
}

void RunCommands::AddTo(QMenu* menu, QAction* before) {
    const auto add = [&](const QString& text, const std::function<void()>& command, bool needsRun,
                         const QKeySequence& key = {}) {
        auto* action = new QAction(text, menu);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, command);
        // Each item goes directly before the same action, so the menu keeps the order of the calls
        // below; with a null `before` Qt appends instead.
        menu->insertAction(before, action);
        (needsRun ? m_needRun : m_actions).push_back(action);
    };
    add(
        tr("&Open Experiment..."), [this] { m_experiments->OnOpenExperiment(); }, false, QKeySequence::Open);
    add(
        QStringLiteral("&Save Experiment..."), [this] { m_experiments->OnSaveExperiment(); }, true, QKeySequence::Save);
    add(
        tr("Save &Picture..."), [this] { m_exports->OnSavePicture(); }, true);
    menu->insertSeparator(before);
    add(
        tr("Open Se&quence..."), [this] { m_sequences->OnOpenSequence(); }, false);
    add(
        tr("Export &Estimation..."), [this] { m_exports->OnExportEstimation(); }, true);
    menu->insertSeparator(before);
    add(
        tr("Run with S&eed..."), [this] { OnRunWithSeed(); }, false);
    add(
        tr("&Study..."), [this] { m_studies->OnStudy(); }, false);
    add(
        tr("Open S&tudy..."), [this] { m_studies->OnOpenStudy(); }, false);
    menu->insertSeparator(before);
    // No signal has arrived for the new items yet, so their state is set once here; otherwise
    // those that need a run would start enabled.
    UpdateActions(false);
}

void RunCommands::Attach(ResultsPane* results, SummaryPane* summary) {
    m_exports->Attach(results, summary);
    m_sequences->Attach(results);
}

void RunCommands::SetNextSeed(uint32_t seed) {
    m_state.Random.Seed(seed);
}

void RunCommands::OnRunWithSeed() {
    // The field opens on the generator's present state, and the generator is touched only after
    // acceptance.
    SeedDialog dialog(m_state.Random.State(), m_window);
    if (dialog.exec() == QDialog::Accepted) SetNextSeed(dialog.Seed());
}

}  // namespace quorvane
