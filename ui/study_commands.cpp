/*
 * Carries out the study commands: it gathers defaults for the dialog, opens a window for each new
 * or stored study, and repeats single trials for the main window. New and stored studies both pass
 * through Keep, which links the window's replay request to ReplayTrial and remembers the window by
 * a QPointer. That shared list is also how a replay in progress is noticed, and StartStudy and
 * OpenStudy both refuse to go on while one runs. ReplayTrial answers through the TrialReplay it is
 * handed, by setting either Problem or Shown, or neither when the work was cancelled.
 */
#include "ui/study_commands.h"

#include <QWidget>
#include <sstream>
#include <string>

#include "core/stop_request.h"
#include "formats/study_csv.h"
#include "run/memory_price.h"
#include "run/priced_certainty.h"
#include "run/run_request.h"
#include "ui/command_context.h"
#include "ui/control_panel.h"
#include "ui/messages.h"
#include "ui/program_state.h"
#include "ui/study_dialog.h"
#include "ui/study_window.h"
#include "ui/translation.h"

namespace quorvane {

StudyCommands::StudyCommands(CommandContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_window(context.Window()), m_state(context.State()) {}

// Gathers the values from the program state as it stands, so the panel must have read its fields
// beforehand. Without a word in the Dictionary the pattern stays empty, and without a panel the
// parameter choice and noise keep their defaults.
StudyDefaults StudyCommands::CurrentStudyDefaults() const {
    StudyDefaults defaults;
    if (m_state.Dict.WordCount >= 1) {
        const Dictionary::WordSlot& word = m_state.Dict.WordAt(1);
        // Letters are counted from 1, so element 0 is skipped: a word of length 3 copies elements
        // 1, 2 and 3.
        defaults.Pattern.assign(word.Letters.begin() + 1, word.Letters.begin() + 1 + word.Length);
    }
    if (const ControlPanel* panel = m_state.Panel) {
        defaults.Params = panel->ParamsChoice;
        defaults.Noise = panel->NoiseLevel;
    }
    const SeriesTask& task = m_state.Task;
    defaults.Geometry = {task.AMid, task.BMid, task.BMax, task.TMin, task.TMax};
    defaults.Recognize = m_state.Recognize;
    defaults.Model = m_state.Model;
    return defaults;
}

StudyWindow* StudyCommands::StartStudy(const StudyRequest& request, int threads) {
    // A window repeating one of its trials is on the stack below this call: no other study starts
    // meanwhile, so the replay finds the program as it left it.
    for (const QPointer<StudyWindow>& study : m_studies) {
        // A closed window deletes itself and leaves a null QPointer behind, so each entry is
        // tested before use.
        if (study != nullptr && study->Replaying()) return nullptr;
    }
    auto* study = new StudyWindow(m_window, request, threads);
    // Keep comes before Start, so the window is connected, listed and visible by the time its work
    // begins.
    Keep(study);
    study->Start();
    return study;
}

QString StudyCommands::OpenStudy(const QString& csvPath) {
    for (const QPointer<StudyWindow>& study : m_studies) {
        if (study != nullptr && study->Replaying()) return QString::fromUtf8(kMsgStudyReplaying);
    }
    StudySidecar sidecar;
    try {
        // The sidecar is read before a window is made, so an unreadable one yields a message and
        // leaves no empty window behind.
        sidecar = ReadStudySidecar(StudySidecarPath(csvPath.toStdString()));
    } catch (const InputError& e) {
        return tr("This study cannot be opened: %1").arg(QString::fromStdString(e.what()));
    }
    auto* study = new StudyWindow(m_window, sidecar.Request, 1);
    Keep(study);
    study->StartFromFile(csvPath, sidecar.Shard, std::move(sidecar.RowDigests));
    return {};
}

void StudyCommands::Keep(StudyWindow* study) {
    study->setAttribute(Qt::WA_DeleteOnClose, true);
    connect(study, &StudyWindow::ReplayRequested, this, &StudyCommands::ReplayTrial);
    // Entries of windows closed since the last call are dropped here, so the list does not grow
    // with each study opened. New windows go at the end, which Study relies on when it searches
    // backwards for the latest one still open.
    std::erase_if(m_studies, [](const QPointer<StudyWindow>& s) { return s.isNull(); });
    m_studies.emplace_back(study);
    study->show();
}

StudyWindow* StudyCommands::Study() const {
    for (auto it = m_studies.rbegin(); it != m_studies.rend(); ++it) {
        if (!it->isNull()) return *it;
    }
    return nullptr;
}

void StudyCommands::OnOpenStudy() {
    const QString path = m_context.AskOpenPath(tr("Open Study"), tr("Study rows (*.csv);;All files (*)"));
    if (path.isEmpty()) return;
    if (const QString problem = OpenStudy(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

void StudyCommands::OnStudy() {
    // This must precede CurrentStudyDefaults, which takes the parameter choice and noise level
    // from the panel's members.
    if (ControlPanel* panel = m_state.Panel) panel->ReadSettings();
    StudyDialog dialog(CurrentStudyDefaults(), m_window);
    // StartStudy is reached only after the dialog was accepted, and its nullptr means that a trial
    // is being repeated.
    if (dialog.exec() == QDialog::Accepted && StartStudy(dialog.Request(), dialog.Threads()) == nullptr) {
        ShowMessage(m_window, QString::fromUtf8(kMsgStudyReplaying));
    }
}

// Runs the trial and its certainty as one piece of work, then shows the record from this side once
// that work has ended. Each early return leaves Shown as the caller set it, and a cancel leaves
// Problem alone too, so the asking window can tell a cancel from a failure.
void StudyCommands::ReplayTrial(TrialReplay* replay) {
    if (m_context.Busy()) {
        replay->Problem = tr("Other work is under way; repeat the trial once it has ended.");
        return;
    }
    RunResult result;
    std::shared_ptr<CompletedRun> record;
    std::string failure;
    // The choice is copied before the work starts, so the work does not read it from the program
    // state while running.
    const CertaintyChoice choice = m_state.Certainty;
    const bool finished = m_context.WorkOffThread(
        replay->Parent != nullptr ? replay->Parent : m_window, tr("Repeating trial %1...").arg(replay->Trial),
        [&](DivisionProgress& progress) {
            // Exceptions end inside the work: a failure is carried out as text in `failure`, while
            // a cancel is swallowed without a message.
            try {
                std::ostringstream diag;
                const uint64_t budget = MemoryBudgetFromEnvironment();
                result = ExecuteRun(replay->Run, diag, budget, &progress);
                if (result.Outcome.Status != RunStatus::Completed) return;
                const ReadWord word{replay->Run.Recognize ? &*replay->Run.Recognize : nullptr,
                                    result.Outcome.Recognized ? &*result.Outcome.Recognized : nullptr};
                // The task is lent to CertaintyToShow first and moved into the record only
                // afterwards; swapping the two steps would price a task already moved from. `word`
                // holds pointers into the replay and the outcome, so both must stay in place until
                // this call returns.
                PricedCertaintyResult certainty =
                    CertaintyToShow(result.Task, replay->Known, result.Outcome.Cost, choice, budget, &progress,
                                    std::move(result.Certainty), word);
                record = RecordCompletedRun(std::move(result.Task), result.Outcome, replay->Known, replay->Run.Params);
                record->Model = replay->Run.Model;
                record->Recognize = replay->Run.Recognize;
                KeepCertainty(*record, std::move(certainty));
            } catch (const WorkCancelled&) {
            } catch (const std::exception& e) {
                failure = e.what();
            }
        });
    if (!finished) return;
    if (!failure.empty()) {
        replay->Problem =
            tr("Trial %1 could not be repeated: %2").arg(replay->Trial).arg(QString::fromStdString(failure));
        return;
    }
    if (result.Outcome.Status == RunStatus::Cancelled) return;
    if (result.Outcome.Status == RunStatus::Stopped) {
        replay->Problem = tr("Trial %1 stopped: %2")
                              .arg(replay->Trial)
                              .arg(TranslatedMessage(QString::fromStdString(result.Outcome.Message)));
        return;
    }
    m_context.TakeOver(replay->Run, true);
    m_context.Show(std::move(record));
    m_window->raise();
    m_window->activateWindow();
    replay->Shown = true;
}

}  // namespace quorvane
