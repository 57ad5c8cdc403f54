#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "algorithms/recognize.h"
#include "core/dictionary.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "run/completed_run.h"
#include "run/priced_certainty.h"
#include "run/signal_model.h"
#include "ui/paint/results_picture.h"

namespace quorvane {

class ControlPanel;

/**
 * The program's state apart from its windows: the live task, the Dictionary, the generator of
 * random numbers, the run on show, and whether the window was asked to close while work went on.
 * The main window owns it and hands it to its panes, panel and commands; they change it through
 * it, and the windows that show it hear of each change by its signals, so no part of the window
 * reaches back up to the main window.
 */
class ProgramState : public QObject {
    Q_OBJECT
public:
    ProgramState();
    /** Waits for a record given up meanwhile to be freed. */
    ~ProgramState() override;

    /** The program's one task and one generator (Task(), ProgramRandom()). */
    SeriesTask& Task;
    Lcg& Random;
    Dictionary Dict;

    /** The last completed run, which the results and summary draw; nullptr before the first. */
    const std::shared_ptr<const CompletedRun>& ShownRun() const { return m_shownRun; }
    /** Puts `run` on show and asks for the results view. */
    void ShowRun(std::shared_ptr<const CompletedRun> run);
    /** Puts `run`, the shown run with its certainty added or dropped, in its place; the view and zoom stay. */
    void ReplaceShownRun(std::shared_ptr<const CompletedRun> run);
    /**
     * The program is ending: the shown run, and one still being given back, are left to the system,
     * which takes the process's pages whole at its exit. Freeing a long run's gigabyte piece by
     * piece would hold the closed program for a good part of a second. Nothing is shown afterwards.
     */
    void LeaveRecordsToSystem();

    /**
     * Whether a run gets its certainty. Off until the user turns the strip on (View > Certainty
     * Strip), since the strip takes a band of the results' height and the window otherwise keeps
     * its own layout; ByLength (only runs of at most 10^6 samples) is for callers that want it.
     */
    CertaintyChoice Certainty = CertaintyChoice::Never;
    /**
     * How runs read the word (Word menu): absent for "Pattern Given", where the division is told
     * the pattern; else the division chooses the word and the pattern is only the truth drawn.
     */
    std::optional<OpenWord> Recognize;
    /**
     * The gains and stretches every letter is tried at and the price per fragment (File >
     * Variants...), which Create, Random Pattern, Open Sequence and studies use; the background is
     * asked for by each file's division and is never kept here.
     */
    SignalModel Model;
    /** What the results pane and its saved pictures add over the plots (View > Estimated Samples Overlay). */
    ResultsLook Look;
    /** Tells the windows the Dictionary changed. */
    void DictionaryEdited() { emit DictionaryChanged(); }
    /** While work runs the panel, the letters and the menu take no input. */
    void SetRunning(bool running) { emit RunningChanged(running); }
    /** Tells the windows the letters in use were replaced. */
    void LettersReplaced() { emit LettersChanged(); }
    /** Asks for the selection view (alphabet and dictionary). */
    void RequestSelectionView() { emit SelectionViewRequested(); }

    /** The window was asked to close while a run or a file's division worked; it closes once that has stopped. */
    bool CloseRequested = false;

    /**
     * Create's way to repeat a file's division on show with the panel's current settings: true
     * when the run on show is one (its new division done, refused or cancelled), false otherwise,
     * and Create then generates a run. Set by the commands that divide files.
     */
    std::function<bool()> RepeatShownFile;

    /** The control panel now made, which registers itself; nullptr while there is none. */
    ControlPanel* Panel = nullptr;

signals:
    void RunShown();
    void ShownRunChanged();
    void DictionaryChanged();
    void RunningChanged(bool running);
    void SelectionViewRequested();
    void LettersChanged();

private:
    /**
     * Frees `run`, a record no longer shown, on a thread of its own when nothing else holds it:
     * giving back the memory of a long run's sequences takes a good part of a second.
     */
    void Release(std::shared_ptr<const CompletedRun> run);

    std::shared_ptr<const CompletedRun> m_shownRun;
    std::thread m_release;
    /** Set once the program ends: the thread giving a record back stops between steps and leaves it. */
    std::atomic<bool> m_leaving{false};
};

}  // namespace quorvane
