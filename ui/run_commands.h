#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/division_progress.h"
#include "algorithms/params_check.h"
#include "formats/sequence_file.h"
#include "formats/sound_file.h"
#include "run/completed_run.h"
#include "run/divide_request.h"
#include "run/priced_certainty.h"
#include "run/run_request.h"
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
/** What a run's record keeps of the sound file it was read from: the summary's note, and the rate and block its time
 * ruler reads. */
struct SoundFacts {
    std::string Note;
    int32_t Rate = 0;
    int32_t Block = 0;
};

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

    /**
     * Writes the shown run as an experiment document, off the window's thread with progress and
     * Cancel (see WorkWithProgress); an empty string, or the message to show. A cancel writes nothing
     * unless the file was already being written.
     */
    QString SaveExperiment(const QString& path);
    /**
     * Shows a saved experiment from its stored data, read off the window's thread with progress and
     * Cancel, and makes Create repeat it: its pattern becomes the Dictionary's word, its settings go
     * back on the panel (its own bounds into the task) and its seed becomes the generator's state.
     * On a refusal or a cancel nothing changes; the message (empty after a cancel) is returned.
     */
    QString OpenExperiment(const QString& path);
    /**
     * Divides the samples of a text, CSV or sound file with word 1 of the Dictionary, the letters in
     * use and the given count, and shows the result; with `truthPath`, measured against the
     * arrangement in that file. Once the file is read, the series parameters dialog asks for the
     * bounds, prefilled for it (LastBounds where they fit its length, else DefaultBounds); Cancel
     * there changes nothing. On a refusal nothing changes and the message is returned. The files
     * are read and divided off the window's thread (see WorkWithProgress), with the window's inputs
     * disabled meanwhile; a cancel changes nothing and returns an empty string.
     */
    QString OpenSequence(const QString& path, const QString& truthPath, bool knownCount, int32_t fragments,
                         int32_t column = 0, std::optional<BackgroundChoice> background = std::nullopt);
    /**
     * File > Open Sequence once `path` is chosen: the pattern and the file (its samples by column,
     * or a sound file's overview and then its channel's samples) are checked first, and a file
     * refused is refused at once; only then come the questions (truth, count, background, bounds) and the
     * division. Every refusal is shown as a message.
     */
    void OpenSequenceAsking(const QString& path);
    /**
     * Reads and checks the samples of `path` off the window's thread (by `column` for text, by
     * SetSoundReading's channel and block for sound), refused when no bounds fit so few. The
     * message to show, or an empty string: with `samples` filled, or left empty after a cancel.
     */
    QString ReadSequenceSamples(const QString& path, int32_t column, std::vector<int32_t>& samples, SoundFacts& sound);
    /**
     * OpenSequence's remainder for samples already read from `path`; without `askBounds` the
     * bounds are those the dialog would offer.
     */
    QString DivideSamples(const QString& path, std::vector<int32_t> samples, SoundFacts sound, const QString& truthPath,
                          bool knownCount, int32_t fragments, bool askBounds = true,
                          std::optional<BackgroundChoice> background = std::nullopt);
    /**
     * Create with a file's division on show in the results view: its samples (and truth) divided
     * again with the panel's pattern, count choice and bounds (a count made KNOWN is asked for,
     * the estimated one offered; a known one stays); false when the results view shows no file's
     * division.
     */
    bool DivideShownFileAgain();
    /** Create's tool tip names the file it will divide again while that file's division is on show. */
    void TellWhatCreateDoes();
    /**
     * Reads `path` off the window's thread and tells what it holds (PreviewSequenceText); false, with
     * `problem` set (empty after a cancel), when it cannot be read as a sequence.
     */
    bool PreviewSequence(const QString& path, SequencePreview& preview, QString& problem);
    /**
     * How Open Sequence takes a sound file's samples from now on: channel (from 1) and the block of
     * its envelope (0 for every sample). Text files are read as they are.
     */
    void SetSoundReading(int32_t channel, int32_t block) { m_soundReading = {channel, block}; }
    /** True while a command's work (an Open, a Save, a study's trial repeated) goes on off the window's thread. */
    bool Busy() const { return m_work != nullptr; }
    /** Asks the work under way to stop; it then changes nothing and returns no message. */
    void CancelWork();
    /**
     * Repeats a study's trial off the window's thread (WorkWithProgress) and shows it, as a study
     * window asks (StudyWindow::ReplayRequested); a cancel shows nothing.
     */
    void ReplayTrial(TrialReplay* replay);
    /**
     * Works out the shown run's certainty off the window's thread (WorkWithProgress), priced first,
     * and shows the run with it in its place; one that does not fit is shown with its note instead.
     * A cancel changes nothing; the message to show, or an empty string.
     */
    QString CertifyShownRun();
    /** Shows the shown run without its certainty (or its note), in its place. */
    void DropShownCertainty();
    /** Writes the shown estimation as CSV (fragment, position, series). */
    QString ExportEstimation(const QString& path) const;

    /** What the study dialog starts from: word 1 of the Dictionary, the panel's settings, the task's bounds. */
    StudyDefaults CurrentStudyDefaults() const;
    /**
     * Opens a study window of its own (earlier studies' windows stay, with their results) and
     * starts `request` on `threads` workers; nullptr, and nothing started, while a study window
     * repeats one of its trials.
     */
    StudyWindow* StartStudy(const StudyRequest& request, int threads);
    /**
     * Opens a window on a study kept in `csvPath` (from a study window or `quorvane-cli study` or
     * `merge`), its study read from the sidecar file beside it; an empty string, or the message.
     */
    QString OpenStudy(const QString& csvPath);
    /** The study window last opened and still open; nullptr when there is none. */
    StudyWindow* Study() const;

    void OnRunWithSeed();
    void OnStudy();
    void OnSavePicture();
    void OnSaveExperiment();
    void OnOpenExperiment();
    void OnOpenSequence();
    void OnExportEstimation();
    void OnOpenStudy();

private:
    QString AskSavePath(const QString& title, const QString& filters);
    QString AskOpenPath(const QString& title, const QString& filters);
    /**
     * The bounds the user last chose: the preset the panel shows (with 20-sample letters), else the
     * task's own; nullopt before there are any.
     */
    std::optional<SeriesParams> LastBounds() const;
    /**
     * The series parameters dialog for the `n` samples of file `name` with letters of `fragLen`
     * samples, prefilled by BoundsForLength, B kept as the file gives it. nullopt on Cancel.
     */
    std::optional<SeriesParams> AskFileBounds(const QString& name, int32_t n, int32_t fragLen);
    /** Shows a file's division as the run on show, which Create then repeats (TakeOver). */
    void ShowFileRun(DivideResult result, PricedCertaintyResult certainty, const QString& truthPath, bool knownCount,
                     const QString& name, SoundFacts sound, const SignalModel& model);
    /**
     * Reads the sound file `path` off the window's thread for its overview, shows it and asks for
     * the channel and block (SetSoundReading); false when refused (the message shown) or cancelled.
     */
    bool AskSoundReading(const QString& path);
    /** The length of the letters in use, which a file's division takes. */
    int32_t LetterLengthInUse() const;
    void Show(std::shared_ptr<const CompletedRun> run);
    /**
     * Makes Create repeat `shown`: its pattern becomes the Dictionary's one word as if typed, its
     * noise, parameter choice and count go on the panel, its own bounds into the task (with
     * "Another"), and with `withSeed` its seed becomes the generator's state.
     */
    void TakeOver(const RunRequest& shown, bool withSeed);
    /**
     * Runs `work` off the window's thread (WorkWithProgress, its dialog over `parent`) with the
     * window's inputs disabled. False when it was cancelled, or the window was asked to close
     * meanwhile (it then closes once the work has stopped): there is nothing to show.
     */
    bool WorkOffThread(QWidget* parent, const QString& label, const std::function<void(DivisionProgress&)>& work);
    void Remember(const QString& path);
    /** Shows `study` and keeps it among the open study windows; it is deleted when closed. */
    void Keep(StudyWindow* study);

    /** File items that need a run are enabled only with one on show, and none while work runs. */
    void UpdateActions(bool running);

    QWidget* m_window;
    std::vector<QAction*> m_actions;
    std::vector<QAction*> m_needRun;
    ProgramState& m_state;
    PanelHolder* m_holder = nullptr;
    ResultsPane* m_results = nullptr;
    SummaryPane* m_summary = nullptr;
    QString m_lastFolder;
    std::vector<QPointer<StudyWindow>> m_studies;
    DivisionProgress* m_work = nullptr;
    SoundReading m_soundReading;
    /** The file whose division is on show, while it is: Create divides it again. */
    struct ShownFile {
        std::weak_ptr<const CompletedRun> Run;
        QString Path;
        QString TruthPath;
    } m_shownFile;
    /** The background last asked for a file, which the next file's question offers. */
    std::optional<BackgroundChoice> m_background;
};

}  // namespace quorvane
