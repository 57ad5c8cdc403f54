#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QRect>
#include <memory>
#include <vector>

#include "run/completed_run.h"
#include "ui/paint/frame_layout.h"
#include "ui/program_state.h"

class QAction;
class QMenu;
class QMouseEvent;

namespace quorvane {

class AlphabetPane;
class CertaintyPane;
class DictionaryPane;
class PanelHolder;
class ResultsPane;
class SummaryPane;
class ControlPanel;
class RunCommands;
class LetterCommands;

inline constexpr const char* kFrameCaption = QT_TRANSLATE_NOOP(
    "quorvane::MainWindow",
    "Обнаружение фрагментов и разбиение последовательности на серии идентичных фрагментов (образец задан).");

/**
 * The main window: menu, accelerators, the five panes and the control panel, laid out on every
 * resize of its client area. It only lays out and wires; the panes and the panel do the work.
 */
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    /**
     * Creates, in this order: the alphabet and dictionary panes, the alphabet (drawn from the
     * generator's start state), the default geometry, the panel holder, the results pane (whose
     * creation seeds the generator from the clock), the summary pane and the control panel. False
     * when no control panel could be made.
     */
    bool Create();

    AlphabetPane* GetAlphabetPane() const { return m_alphabet; }
    DictionaryPane* GetDictionaryPane() const { return m_dictionary; }
    PanelHolder* GetPanelHolder() const { return m_holder; }
    ResultsPane* GetResultsPane() const { return m_results; }
    SummaryPane* GetSummaryPane() const { return m_summary; }
    /** The certainty strip under the results; shown with a run whose certainty was asked for. */
    CertaintyPane* GetCertaintyPane() const { return m_certainty; }
    /** View > Certainty Strip: checked while the shown run (or, before any, the next) has its certainty. */
    QAction* CertaintyToggle() const { return m_certaintyToggle; }
    /** View > Estimated Samples Overlay: checked while the Observable plot shows the estimated samples. */
    QAction* OverlayToggle() const { return m_overlayToggle; }
    QAction* VariantsCommand() const { return m_variants; }
    /** View's Zoom In, Zoom Out, Show All, Pan Left and Pan Right, in that order. */
    const std::vector<QAction*>& NavigationActions() const { return m_navigation; }
    ControlPanel* GetControlPanel() const { return m_state.Panel; }
    /** The panel registers itself when made and clears the reference when destroyed. */
    void SetControlPanel(ControlPanel* panel) { m_state.Panel = panel; }
    /** The program's state, which the panes, the panel and the commands share. */
    ProgramState& State() { return m_state; }
    /** The panel's outer rectangle, taken when it was created. */
    QRect PanelRect;
    /** The layout the panel was made from: 135, 134, 132 or 130. */
    int PanelTemplateId = 0;

    /**
     * Takes the control panel's outer rectangle into PanelRect, puts the panel at the holder's
     * client origin and lays the panes out again, so the holder's client area is the panel's size.
     */
    void FitPanel();
    /** Places every pane for a client area of cx x cy. */
    void LayOut(int cx, int cy);
    /** The results view: results and summary shown, alphabet and dictionary hidden. */
    void ShowResultsView();
    /** The last completed run, which the results and summary panes draw; nullptr before the first. */
    const std::shared_ptr<const CompletedRun>& ShownRun() const { return m_state.ShownRun(); }
    /** The File menu's commands on runs. */
    RunCommands* Commands() const { return m_commands; }
    /** The File menu's commands on the letters in use. */
    LetterCommands* Letters() const { return m_letters; }
    /** The selection view: alphabet and dictionary shown, results and summary hidden. */
    void ShowSelectionView();
    void ShowAbout();
    /** While a run works: the panel, the letters and the menu take no input; the results still pan and zoom. */
    void SetRunning(bool running);
    /** The window was asked to close while a run or a file's division worked; it closes once that has stopped. */
    bool CloseRequested() const { return m_state.CloseRequested; }
    /**
     * This window's close ends the program (set by the program's start, not by tests that make
     * windows of their own): once it closes, its records are left to the system at the exit.
     */
    void SetEndsTheProgram(bool ends) { m_endsTheProgram = ends; }
    /** Backspace in the selection view: the Dictionary's last typed letter goes. */
    void EraseLastLetter();
    /** Ctrl+Backspace in the selection view: the Dictionary is emptied. */
    void EmptyDictionary();

protected:
    /**
     * Closing while a run or Open Sequence works cancels it first; the window then closes once the
     * work has stopped.
     */
    void closeEvent(QCloseEvent* event) override;
    /**
     * Watches the application's mouse buttons: a left release over a letter whose press began on
     * another widget of this window adds the letter, as if the alphabet pane had not been left out
     * by the toolkit's grab of the mouse for the pressed widget.
     */
    bool eventFilter(QObject* watched, QEvent* event) override;
    /** A language chosen: the caption follows; menus and dialogs made afterwards are in it. */
    void changeEvent(QEvent* event) override;

private:
    void CreateTypingKeys();
    void CreateMenu();
    void CreateControlPanel(int screenW, int screenH);
    void AddLetterReleasedOver(QWidget* receiver, const QMouseEvent& release);
    /** A new run is on show: its zoom starts whole, and the results view shows it. */
    void OnRunShown();
    /**
     * Adds the certainty strip's toggle to `view`. Checking it makes every later run work out its
     * certainty, and the shown run's too, off the window's thread; unchecking drops the strip.
     * Until it is first used, runs of up to kLongestCertainByDefault samples have theirs.
     */
    void AddCertaintyToggle(QMenu* view);
    /** The Word menu: runs told the pattern, or reading a word of L letters or any run of letters. */
    void AddWordMenu(QMenu* word);
    void AddVariantsCommand(QMenu* menu, QAction* before);
    /** Adds the toggle of the estimated samples over the Observable plot, off until checked. */
    void AddOverlayToggle(QMenu* view);
    /** View > Zoom In, Zoom Out, Show All, Pan Left and Pan Right, over the results' plots. */
    void AddNavigation(QMenu* view);
    /** Help > Language: Русский (the program's own texts) or English, until the program ends. */
    void AddLanguageMenu(QMenu* help);
    /** The status bar's readout of the shown run at `sample`, or nothing for -1. */
    void ShowReadout(qint64 sample);
    /** View > Go to Sample... and Go to Fragment...: ask for the number, then show it. */
    void AskGoToSample();
    void AskGoToFragment();
    void OnCertaintyToggled(bool checked);
    /** The shown run gained or lost its certainty: the strip, the summary and the toggle follow. */
    void OnShownRunChanged();
    /** True when the results view shows a run whose certainty was asked for. */
    bool CertaintyStripShown() const;

    QWidget* m_client = nullptr;
    AlphabetPane* m_alphabet = nullptr;
    DictionaryPane* m_dictionary = nullptr;
    PanelHolder* m_holder = nullptr;
    ResultsPane* m_results = nullptr;
    std::vector<QAction*> m_navigation;
    SummaryPane* m_summary = nullptr;
    CertaintyPane* m_certainty = nullptr;
    QAction* m_certaintyToggle = nullptr;
    QAction* m_overlayToggle = nullptr;
    QAction* m_variants = nullptr;
    bool m_resultsView = false;
    ProgramState m_state;
    RunCommands* m_commands = nullptr;
    LetterCommands* m_letters = nullptr;
    /** The first delivery of the release since the last press has been looked at. */
    bool m_releaseExamined = true;
    bool m_endsTheProgram = false;
};

/** The one main frame, set as soon as it is made and before its window exists; nullptr before and after. */
MainWindow* TheMainWindow();
void SetTheMainWindow(MainWindow* frame);

/** The modal About box. */
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
};

/**
 * Makes the frame as the program starts: creates it, places it over the whole primary screen and
 * shows it. Returns nullptr if its creation failed.
 */
MainWindow* StartMainWindow();

}  // namespace quorvane
