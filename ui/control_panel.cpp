#include "ui/control_panel.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "core/lcg.h"
#include "core/series_task.h"
#include "run/completed_run.h"
#include "run/experiment.h"
#include "run/random_pattern.h"
#include "ui/dialog_templates.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/panes.h"
#include "ui/pattern_length_dialog.h"
#include "ui/run_job.h"
#include "ui/series_params_dialog.h"

namespace quorvane {

namespace {

DictionaryPane* FrameDictionaryPane() {
    MainWindow* frame = TheMainWindow();
    return frame != nullptr ? frame->GetDictionaryPane() : nullptr;
}

}  // namespace

ControlPanel::ControlPanel(int templateId, PanelHolder* holder)
    : QWidget(holder), m_templateId(templateId), m_holder(holder) {
    if (MainWindow* frame = TheMainWindow()) frame->SetControlPanel(this);
    const DialogTemplate* layout = PanelTemplate(templateId);
    m_controls = BuildDialog(this, layout != nullptr ? *layout : *PanelTemplate(130));
    Connect(kIdCreate, &ControlPanel::OnCreate);
    Connect(kIdShowParams, &ControlPanel::OnShowParameters);
    Connect(kIdRandomPattern, &ControlPanel::OnRandomPattern);
    Connect(kIdUnselectLast, &ControlPanel::OnUnselectLast);
    Connect(kIdUnselectAll, &ControlPanel::OnUnselectAll);
    Connect(kIdSetPattern, &ControlPanel::OnSetPattern);
    Initialise();
    show();
}

ControlPanel::~ControlPanel() {
    MainWindow* frame = TheMainWindow();
    if (frame != nullptr && frame->GetControlPanel() == this) frame->SetControlPanel(nullptr);
}

void ControlPanel::Connect(int id, void (ControlPanel::*command)()) {
    if (auto* button = qobject_cast<QPushButton*>(m_controls.Get(id))) {
        connect(button, &QPushButton::clicked, this, command);
    }
}

void ControlPanel::Initialise() {
    NoiseLevel = 0;
    ParamsChoice = kPreset200;
    m_controls.CheckRadioButton(kIdUnknown, kIdKnown, kIdUnknown);
    m_controls.Show(kIdSetPattern, false);
    m_controls.CheckRadioButton(kIdNew, kIdNewSameL, kIdNew);
    m_controls.Enable(kIdUnselectAll, false);
    m_controls.Enable(kIdUnselectLast, false);
    SeriesTask& task = Task();
    task.N = 200;
    task.TMin = kPresetTMin;
    task.TMax = kPresetTMax;
    task.NoiseLevel = 0;
    ShowSettings();
}

bool ControlPanel::ReadSettings() {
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
    m_holder->StandardPreset = PresetLength(paramsChoice) != 0 ? 1 : 0;
    ShowSettings();
}

void ControlPanel::OnCreate() {
    if (m_job != nullptr || !ReadSettings()) return;
    MainWindow* frame = TheMainWindow();
    DictionaryPane* dictionary = FrameDictionaryPane();
    if (frame == nullptr || dictionary == nullptr) return;
    const bool knownCount = m_controls.IsChecked(kIdKnown);
    RunJob job(Task(), dictionary->Dict, ProgramRandom(), knownCount, NoiseLevel, ParamsChoice);
    m_job = &job;
    frame->SetRunning(true);
    const RunOutcome outcome = job.Execute(window());
    frame->SetRunning(false);
    m_job = nullptr;
    // A cancelled run, or one the closing window cancelled, leaves everything as it was.
    if (outcome.Status == RunStatus::Cancelled || frame->CloseRequested()) {
        if (frame->CloseRequested()) QTimer::singleShot(0, frame, &QWidget::close);
        return;
    }
    job.HandBack(Task(), dictionary->Dict, ProgramRandom());
    dictionary->update();
    if (outcome.PresetApplied) m_holder->StandardPreset = 1;
    if (outcome.Status == RunStatus::Stopped) {
        ShowMessage(window(), QString::fromStdString(outcome.Message));
        return;
    }
    frame->SetShownRun(RecordCompletedRun(Task(), outcome, knownCount, ParamsChoice));
    frame->ShowResultsView();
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
    DictionaryPane* dictionary = FrameDictionaryPane();
    if (dictionary == nullptr) return;
    dictionary->Dict.WordOpen = 0;
    if (dictionary->Dict.WordCount < 1) {
        ShowMessage(window(), QString::fromUtf8(kMsgNoDictionary));
        return;
    }
    SeriesParamsDialog dialog(Task(), PresetLength(ParamsChoice), m_holder->StandardPreset, window());
    dialog.exec();
    if (m_holder->StandardPreset == 0) ParamsChoice = kParamsAnother;
    ShowSettings();
}

void ControlPanel::OnRandomPattern() {
    if (!ReadSettings()) return;
    DictionaryPane* dictionary = FrameDictionaryPane();
    if (dictionary == nullptr) return;
    SeriesTask& task = Task();
    const int32_t maxLeng = RandomPatternMaxLength(m_holder->StandardPreset, ParamsChoice, task);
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
        dictionary->Dict.SetRandomFirstWord(task.RandomPatternLength, ProgramRandom());
    } else {
        dictionary->Dict.RefillFirstWord(task.RandomPatternLength, ProgramRandom());
    }
    dictionary->update();
    if (fresh) m_controls.Enable(kIdNewSameL, true);
    OnCreate();
}

void ControlPanel::OnUnselectLast() {
    if (DictionaryPane* dictionary = FrameDictionaryPane()) {
        dictionary->Dict.RemoveLastLetter();
        dictionary->update();
    }
}

void ControlPanel::OnUnselectAll() {
    if (DictionaryPane* dictionary = FrameDictionaryPane()) {
        dictionary->Dict.RemoveLastWord();
        dictionary->update();
    }
}

void ControlPanel::OnSetPattern() {
    MainWindow* frame = TheMainWindow();
    if (frame == nullptr) return;
    frame->ShowSelectionView();
    m_controls.Enable(kIdSetPattern, false);
    m_controls.Show(kIdSetPattern, false);
    m_controls.Enable(kIdUnselectLast, true);
    m_controls.Show(kIdUnselectLast, true);
    m_controls.Enable(kIdRandomPattern, true);
    m_controls.Enable(kIdUnselectAll, true);
    m_controls.Show(kIdRandomPattern, true);
    m_controls.Show(kIdUnselectAll, true);
    if (DictionaryPane* dictionary = FrameDictionaryPane()) dictionary->Dict.ReopenLastWord();
}

}  // namespace quorvane
