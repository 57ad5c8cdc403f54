/*
 * Runs one command's work at a time off the window's thread, keeps the folder for the file
 * dialogs, and copies a shown run back into the program's state. WorkOffThread lends its own
 * progress object to m_work while the work lasts, and Busy and CancelWork go by that pointer. The
 * folder is read from the settings at the start and written back after a path is chosen.
 */
#include "ui/command_context.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include "run/completed_run.h"
#include "run/run_request.h"
#include "ui/control_panel.h"
#include "ui/program_state.h"
#include "ui/work_with_progress.h"

namespace quorvane {
namespace {

constexpr const char* kLastFolderKey = "files/lastFolder";

}  // namespace

// QSettings() finds its store by the application and organisation names, so both must be set
// before this runs; with no folder stored yet the string is empty.
CommandContext::CommandContext(QWidget* window, ProgramState& state) : m_window(window), m_state(state) {
    m_lastFolder = QSettings().value(kLastFolderKey).toString();
}

void CommandContext::CancelWork() {
    if (m_work != nullptr) m_work->RequestCancel();
}

bool CommandContext::WorkOffThread(QWidget* parent, const QString& label,
                                   const std::function<void(DivisionProgress&)>& work) {
    DivisionProgress progress;
    m_work = &progress;
    m_state.SetRunning(true);
    WorkWithProgress(parent, label, progress, [&] { work(progress); });
    m_state.SetRunning(false);
    // Cleared before `progress` goes out of scope, or CancelWork would reach a dead object.
    m_work = nullptr;
    // The main window was asked to close meanwhile: it waited for the work, and closes now.
    if (m_state.CloseRequested) {
        // The zero timer leaves the closing to the event loop instead of doing it inside this
        // call.
        QTimer::singleShot(0, m_window, &QWidget::close);
        return false;
    }
    return !progress.CancelRequested();
}

QString CommandContext::AskSavePath(const QString& title, const QString& filters) {
    const QString path = QFileDialog::getSaveFileName(m_window, title, m_lastFolder, filters);
    if (!path.isEmpty()) Remember(path);
    return path;
}

QString CommandContext::AskOpenPath(const QString& title, const QString& filters) {
    const QString path = QFileDialog::getOpenFileName(m_window, title, m_lastFolder, filters);
    if (!path.isEmpty()) Remember(path);
    return path;
}

void CommandContext::Remember(const QString& path) {
    m_lastFolder = QFileInfo(path).absolutePath();
    QSettings().setValue(kLastFolderKey, m_lastFolder);
}

void CommandContext::TakeOver(const RunRequest& shown, bool withSeed) {
    Dictionary& dictionary = m_state.Dict;
    dictionary.Reset();
    for (std::size_t i = 0; i < shown.Pattern.size(); ++i) {
        // The flag is true for the last letter alone: a pattern of three letters passes false,
        // false, true.
        dictionary.AppendLetter(shown.Pattern[i], i + 1 == shown.Pattern.size());
    }
    m_state.DictionaryEdited();
    // A run without bounds of its own leaves the task's as they are.
    if (shown.Geometry) {
        const SeriesParams& g = *shown.Geometry;
        SeriesTask& live = m_state.Task;
        live.AMid = g.AMid, live.BMid = g.BMid, live.BMax = g.BMax, live.TMin = g.TMin, live.TMax = g.TMax;
    }
    if (ControlPanel* panel = m_state.Panel) panel->PutBackSettings(shown.Noise, shown.Params, shown.Known);
    // The variants and the price a run was made with come back too, or Create would run another model.
    m_state.Model.Variants = shown.Model.Variants;
    m_state.Model.FragmentCost = shown.Model.FragmentCost;
    if (withSeed) m_state.Random.Seed(shown.Seed);
}

void CommandContext::Show(std::shared_ptr<const CompletedRun> run) {
    m_state.ShowRun(std::move(run));
}

}  // namespace quorvane
