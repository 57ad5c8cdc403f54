/*
 * Turns the panel's buttons into edits of the shared ProgramState and into runs. ReadSettings
 * takes the boxes, Generate gives the state to a RunJob on its stack, and a run that was neither
 * cancelled nor overtaken by a closing window is handed back to the state. m_job is set while the
 * run works: it refuses a second run and lets CancelRun reach the first. NoiseLevel and
 * ParamsChoice hold the settings between reads; ReadSettings fills them from the boxes and
 * ShowSettings writes them back.
 */
#include "ui/control_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "core/lcg.h"
#include "core/series_task.h"
#include "run/completed_run.h"
#include "run/experiment.h"
#include "run/presets.h"
#include "run/random_pattern.h"
#include "ui/dialog_templates.h"
#include "ui/messages.h"
#include "ui/panes.h"
#include "ui/pattern_length_dialog.h"
#include "ui/run_job.h"
#include "ui/series_params_dialog.h"

namespace quorvane {
namespace {

// Random patterns are drawn from the letters in use.
int32_t LetterCount(const SeriesTask& task) {
    return task.Alphabet ? task.Alphabet->LetterCount : kStandardLetterCount;
}

}  // namespace

ControlPanel::ControlPanel(int templateId, PanelHolder* holder)
    : QWidget(holder), m_templateId(templateId), m_holder(holder), m_state(holder->State()) {
    m_state.Panel = this;
    const DialogTemplate* layout = PanelTemplate(templateId);
    // An id with no layout gets panel 130, which PanelTemplate always knows, so the dereference
    // holds.
    m_controls = BuildDialog(this, layout != nullptr ? *layout : *PanelTemplate(130));
    Connect(kIdCreate, &ControlPanel::OnCreate);
    Connect(kIdShowParams, &ControlPanel::OnShowParameters);
    Connect(kIdRandomPattern, &ControlPanel::OnRandomPattern);
    Connect(kIdUnselectLast, &ControlPanel::OnUnselectLast);
    Connect(kIdUnselectAll, &ControlPanel::OnUnselectAll);
    Connect(kIdSetPattern, &ControlPanel::OnSetPattern);
    connect(&m_state, &ProgramState::RunShown, this, &ControlPanel::ShowResultsButtons);
    Initialise();
    show();
}

// The holder may be part way through its own destruction here, so the state is reached directly.
ControlPanel::~ControlPanel() {
    // Another panel may have registered itself before this one goes; its pointer must stay.
    if (m_state.Panel == this) m_state.Panel = nullptr;
}

ProgramState& ControlPanel::State() const {
    return m_state;
}

void ControlPanel::Connect(int id, void (ControlPanel::*command)()) {
    if (auto* button = qobject_cast<QPushButton*>(m_controls.Get(id))) {
        connect(button, &QPushButton::clicked, this, command);
    }
}

// Brings the panel and the shared task to the same start: kPreset200 with N = 200 and no noise.
// Because it writes to the task, building a panel replaces the N, TMin, TMax and noise level that
// were there.
void ControlPanel::Initialise() {
    NoiseLevel = 0;
    ParamsChoice = kPreset200;
    m_controls.CheckRadioButton(kIdUnknown, kIdKnown, kIdUnknown);
    m_controls.Show(kIdSetPattern, false);
    m_controls.CheckRadioButton(kIdNew, kIdNewSameL, kIdNew);
    m_controls.Enable(kIdUnselectAll, false);
    m_controls.Enable(kIdUnselectLast, false);
    SeriesTask& task = State().Task;
    task.N = 200;
    task.TMin = kPresetTMin;
    task.TMax = kPresetTMax;
    task.NoiseLevel = 0;
    ShowSettings();
}

bool ControlPanel::ReadSettings() {
    // The upper end is the largest int32_t. A refused text returns before either field is written,
    // so the last good settings stay.
    const std::optional<int32_t> noise = ExchangeInteger(m_controls.Get(kIdNoise), m_controls.Text(kIdNoise),
                                                         std::pair<int32_t, int32_t>{0, 2147483647});
    if (!noise) return false;
    NoiseLevel = *noise;
    ParamsChoice = m_controls.Text(kIdParams).toStdString();
    return true;
}

void ControlPanel::ShowSettings() {
    m_controls.SetText(kIdNoise, QString::number(NoiseLevel));
    m_controls.SetText(kIdParams, QString::fromStdString(ParamsChoice));
}

void ControlPanel::PutBackSettings(int32_t noiseLevel, const std::string& paramsChoice, bool knownCount) {
    NoiseLevel = noiseLevel;
    ParamsChoice = paramsChoice;
    m_controls.CheckRadioButton(kIdUnknown, kIdKnown, knownCount ? kIdKnown : kIdUnknown);
    // StandardPreset has to follow the choice, 1 for a preset and 0 otherwise, because
    // OnShowParameters and OnRandomPattern go by it.
    m_holder->StandardPreset = PresetLength(paramsChoice) != 0 ? 1 : 0;
    ShowSettings();
}

void ControlPanel::OfferPresets(bool offered) {
    auto* box = qobject_cast<QComboBox*>(m_controls.Get(kIdParams));
    if (box == nullptr) return;
    // Clearing can empty the box's text too, so ShowSettings must come after the refill to write
    // the choice back.
    box->clear();
    for (const char* item : {kPreset200, kPreset600, kPreset1200, kParamsAnother}) {
        if (offered || PresetLength(item) == 0) box->addItem(QString::fromUtf8(item));
    }
    if (!offered && PresetLength(ParamsChoice) != 0) {
        ParamsChoice = kParamsAnother;
        m_holder->StandardPreset = 0;
    }
    ShowSettings();
}

void ControlPanel::OnCreate() {
    if (m_job != nullptr || !ReadSettings()) return;
    // With a file's division on show, Create divides that file again rather than making up samples.
    if (State().RepeatShownFile && State().RepeatShownFile()) return;
    Generate();
}

void ControlPanel::Generate() {
    // Tested here as well because OnRandomPattern comes straight to this method, and the window
    // still handles events while Execute works.
    if (m_job != nullptr || !ReadSettings()) return;
    ProgramState& state = State();
    const bool knownCount = m_controls.IsChecked(kIdKnown);
    RunJob job(state.Task, state.Dict, state.Random, knownCount, NoiseLevel, ParamsChoice, state.Certainty,
               state.Recognize, state.Model);
    m_job = &job;
    state.SetRunning(true);
    const RunOutcome outcome = job.Execute(window());
    state.SetRunning(false);
    m_job = nullptr;
    // A cancelled run, or one the closing window cancelled, leaves everything as it was.
    if (outcome.Status == RunStatus::Cancelled || state.CloseRequested) {
        if (state.CloseRequested) QTimer::singleShot(0, window(), &QWidget::close);
        return;
    }
    // The hand-back comes before the Stopped test, so a stopped run still updates the task,
    // dictionary and generator; it only has no record shown.
    job.HandBack(state.Task, state.Dict, state.Random);
    state.DictionaryEdited();
    if (outcome.PresetApplied) m_holder->StandardPreset = 1;
    if (outcome.Status == RunStatus::Stopped) {
        ShowMessage(window(), QString::fromStdString(outcome.Message));
        return;
    }
    state.ShowRun(job.Record());
}

void ControlPanel::ShowResultsButtons() {
    m_controls.Show(kIdUnselectLast, false);
    m_controls.Show(kIdUnselectAll, false);
    m_controls.Show(kIdSetPattern, true);
    m_controls.Enable(kIdSetPattern, true);
}

void ControlPanel::CancelRun() {
    if (m_job != nullptr) m_job->Cancel();
}

void ControlPanel::OnShowParameters() {
    if (!ReadSettings()) return;
    Dictionary& dictionary = State().Dict;
    dictionary.WordOpen = 0;
    if (dictionary.WordCount < 1) {
        ShowMessage(window(), QString::fromUtf8(kMsgNoDictionary));
        return;
    }
    SeriesParamsDialog dialog(State().Task, PresetLength(ParamsChoice), m_holder->StandardPreset, window());
    dialog.exec();
    // The dialog's result is not asked for: StandardPreset, read after it closes, decides whether
    // the choice becomes kParamsAnother.
    if (m_holder->StandardPreset == 0) ParamsChoice = kParamsAnother;
    ShowSettings();
}

void ControlPanel::OnRandomPattern() {
    if (!ReadSettings()) return;
    ProgramState& state = State();
    SeriesTask& task = state.Task;
    const int32_t maxLeng = RandomPatternMaxLength(m_holder->StandardPreset, ParamsChoice, task);
    // With New a dialog asks for a length; with New (same L) the one already in the task is used
    // again. With neither checked nothing happens.
    const bool fresh = m_controls.IsChecked(kIdNew);
    if (!fresh && !m_controls.IsChecked(kIdNewSameL)) return;
    if (fresh) {
        PatternLengthDialog dialog(task, maxLeng, window());
        dialog.exec();
    }
    // Until a length has been accepted there is nothing to draw letters for.
    if (task.RandomPatternLength < 1) {
        ShowMessage(window(), QString::fromUtf8(kMsgNoPatternLength));
        return;
    }
    if (fresh) {
        state.Dict.SetRandomFirstWord(task.RandomPatternLength, state.Random, LetterCount(task));
    } else {
        state.Dict.RefillFirstWord(task.RandomPatternLength, state.Random, LetterCount(task));
    }
    state.DictionaryEdited();
    if (fresh) m_controls.Enable(kIdNewSameL, true);
    // Not OnCreate: with a file on show that could divide the file again instead of making samples
    // for the new pattern.
    Generate();
}

void ControlPanel::OnUnselectLast() {
    State().Dict.RemoveLastLetter();
    State().DictionaryEdited();
}

void ControlPanel::OnUnselectAll() {
    State().Dict.RemoveLastWord();
    State().DictionaryEdited();
}

// Reverses ShowResultsButtons: Set Pattern gives way to the two Unselect buttons, which Initialise
// left disabled and which therefore need enabling as well as showing.
void ControlPanel::OnSetPattern() {
    State().RequestSelectionView();
    m_controls.Enable(kIdSetPattern, false);
    m_controls.Show(kIdSetPattern, false);
    m_controls.Enable(kIdUnselectLast, true);
    m_controls.Show(kIdUnselectLast, true);
    m_controls.Enable(kIdRandomPattern, true);
    m_controls.Enable(kIdUnselectAll, true);
    m_controls.Show(kIdRandomPattern, true);
    m_controls.Show(kIdUnselectAll, true);
    // With no word there is none to reopen; an open word with none would swallow every click.
    if (State().Dict.WordCount >= 1) State().Dict.ReopenLastWord();
}

}  // namespace quorvane
