#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

#include "algorithms/division_progress.h"
#include "io/sound_file.h"
#include "run/completed_run.h"
#include "ui/paint/run_picture.h"

class QAction;
class QMenu;
class QWidget;

namespace quorvane {

class PanelHolder;
class ProgramState;
class ResultsPane;
class StudyWindow;
class SummaryPane;
struct StudyRequest;
struct TrialReplay;

inline constexpr const char* kMsgStudyReplaying =
    "A trial of the open study is being repeated; start the new study once it has been shown or cancelled.";
struct StudyDefaults;

/**
 * The File menu's commands on runs: repeat one from a seed, save its picture, and (as the commands
 * grow) keep and reopen experiments and bring one's own sequences. Each command has a plain
 * function that does the work from a path, so tests drive them without file dialogs; the menu
 * commands only ask for the path and show what went wrong.
 */
class RunCommands : public QObject {
    Q_OBJECT
public:
    /** Commands of `window` (the parent of their dialogs) on the program's `state`. */
    RunCommands(QWidget* window, ProgramState& state);

    /** The panes whose sizes a saved picture takes and the holder of the panel; once they exist. */
    void Attach(PanelHolder* holder, ResultsPane* results, SummaryPane* summary);

    /** Adds the commands to `menu` (before its last item, Exit, when `before` is given). */
    void AddTo(QMenu* menu, QAction* before);

    /** Seeds the program's generator for the next run. */
    void SetNextSeed(uint32_t seed);

    /**
     * Writes the shown run's picture to `path` as PNG or SVG (by its suffix), `size` pixels, through
     * a temporary file renamed into place. Returns an empty string, or the message to show.
     */
    QString SavePicture(const QString& path, PictureContent content, QSize size) const;

    /** The size a saved picture has unless the user picks another: the panes' own. */
    QSize DefaultPictureSize(PictureContent content) const;

    /** Writes the shown run as an experiment document; an empty string, or the message to show. */
    QString SaveExperiment(const QString& path) const;
    /**
     * Shows a saved experiment from its stored data and puts its settings back on the panel (and its
     * own bounds into the task); on a refusal nothing changes and the message is returned.
     */
    QString OpenExperiment(const QString& path);
    /**
     * Divides the samples of a text or CSV file with word 1 of the Dictionary, the task's bounds (N
     * and BMax from the file) and the given count, and shows the result; with `truthPath`, measured
     * against the arrangement in that file. On a refusal nothing changes and the message is returned.
     * The files are read and divided off the window's thread (see WorkWithProgress), with the
     * window's inputs disabled meanwhile; a cancel changes nothing and returns an empty string.
     */
    QString OpenSequence(const QString& path, const QString& truthPath, bool knownCount, int32_t fragments);
    /**
     * How Open Sequence takes a sound file's samples from now on: channel (from 1) and the block of
     * its envelope (0 for every sample). Text files are read as they are.
     */
    void SetSoundReading(int32_t channel, int32_t block) { m_soundReading = {channel, block}; }
    /** True while Open Sequence divides or a study's trial is repeated, off the window's thread. */
    bool Busy() const { return m_work != nullptr; }
    /** Asks the work under way to stop; it then changes nothing and returns no message. */
    void CancelWork();
    /**
     * Repeats a study's trial off the window's thread (WorkWithProgress) and shows it, as a study
     * window asks (StudyWindow::ReplayRequested); a cancel shows nothing.
     */
    void ReplayTrial(TrialReplay* replay);
    /** Writes the shown estimation as CSV (fragment, position, series). */
    QString ExportEstimation(const QString& path) const;

    /** What the study dialog starts from: word 1 of the Dictionary, the panel's settings, the task's bounds. */
    StudyDefaults CurrentStudyDefaults() const;
    /**
     * Opens a study window (closing the previous one) and starts `request` on `threads` workers;
     * nullptr, and nothing started, while the previous window repeats one of its trials.
     */
    StudyWindow* StartStudy(const StudyRequest& request, int threads);
    /** The study window last opened; nullptr before the first. */
    StudyWindow* Study() const;

    void OnRunWithSeed();
    void OnStudy();
    void OnSavePicture();
    void OnSaveExperiment();
    void OnOpenExperiment();
    void OnOpenSequence();
    void OnExportEstimation();

private:
    QString AskSavePath(const QString& title, const QString& filters);
    QString AskOpenPath(const QString& title, const QString& filters);
    /** Asks for a sound file's channel and block (SetSoundReading); false when cancelled. */
    bool AskSoundReading(const QString& path);
    void Show(std::shared_ptr<const CompletedRun> run);
    void Remember(const QString& path);

    QWidget* m_window;
    ProgramState& m_state;
    PanelHolder* m_holder = nullptr;
    ResultsPane* m_results = nullptr;
    SummaryPane* m_summary = nullptr;
    QString m_lastFolder;
    QPointer<StudyWindow> m_study;
    DivisionProgress* m_work = nullptr;
    SoundReading m_soundReading;
};

}  // namespace quorvane
