#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "ui/template_builder.h"

namespace quorvane {

class PanelHolder;
class ProgramState;
class RunJob;

/** "Длина образца не выбрана..." : Random Pattern refuses to run before any length was accepted. */
inline constexpr const char* kMsgNoPatternLength =
    QT_TRANSLATE_NOOP("quorvane::Messages", "Длина образца не выбрана: случайный образец не составлен.");
inline constexpr const char* kMsgNoDictionary = QT_TRANSLATE_NOOP("quorvane::Messages", "Не выбран словарь!!!");

/**
 * The control panel: the next run's noise level and parameter choice, and the commands that edit the
 * pattern, open the parameters and start a run. A captionless child of the panel holder that Enter
 * and Escape never close. Registers itself as the state's Panel while it exists.
 */
class ControlPanel : public QWidget {
    Q_OBJECT
public:
    ControlPanel(int templateId, PanelHolder* holder);
    ~ControlPanel() override;

    int32_t NoiseLevel = 0;
    std::string ParamsChoice;

    const ControlMap& Controls() const { return m_controls; }
    int TemplateId() const { return m_templateId; }

    /** Takes the noise level and the parameter choice from the boxes; false after a refused noise text. */
    bool ReadSettings();
    void ShowSettings();
    /** Puts a shown run's noise level, parameter choice and count choice back on the panel. */
    void PutBackSettings(int32_t noiseLevel, const std::string& paramsChoice, bool knownCount);
    /**
     * The results view's buttons: the Unselect buttons hidden, "Set Pattern" shown and enabled.
     * Taken whenever a run goes on show, whether Create, an Open or a study's replay put it there.
     */
    void ShowResultsButtons();
    /**
     * The parameter box offers the three presets (letters of 20 samples) or only "Another" (letters
     * of another length), which then becomes the choice.
     */
    void OfferPresets(bool offered);

    /**
     * "Create": the run works off the window's thread (see RunJob); the window repaints and answers
     * meanwhile, with the controls that would change the run's inputs disabled. With a file's
     * division on show it divides that file again instead (ProgramState::RepeatShownFile).
     */
    void OnCreate();
    /** Generates and divides a run from the panel's settings, as Create does with no file on show. */
    void Generate();
    /** True while a run started here works. */
    bool Busy() const { return m_job != nullptr; }
    /** Asks a working run to stop; it then changes nothing. */
    void CancelRun();
    void OnShowParameters();
    void OnRandomPattern();
    void OnUnselectLast();
    void OnUnselectAll();
    void OnSetPattern();

private:
    /** The program's state, which the panel's holder hands it. */
    ProgramState& State() const;
    void Initialise();
    void Connect(int id, void (ControlPanel::*command)());

    int m_templateId;
    PanelHolder* m_holder;
    ProgramState& m_state;
    ControlMap m_controls;
    RunJob* m_job = nullptr;
};

}  // namespace quorvane
