#pragma once

// File > Open Sequence: a user's own samples, read and divided off the window's thread, with the
// bounds asked for in between in the series parameters dialog; and Create dividing the file on
// show again.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/params_check.h"
#include "formats/sequence_file.h"
#include "formats/sound_file.h"
#include "run/completed_run.h"
#include "run/divide_request.h"
#include "run/priced_certainty.h"

class QWidget;

namespace quorvane {

class CommandContext;
class ProgramState;
class ResultsPane;

/** What a run's record keeps of the sound file it was read from: the summary's note, and the rate and block its time
 * ruler reads. */
struct SoundFacts {
    std::string Note;
    int32_t Rate = 0;
    int32_t Block = 0;
};

class SequenceCommands : public QObject {
    Q_OBJECT
public:
    SequenceCommands(CommandContext& context, QObject* parent);

    /** The results pane, whose view Create's divide-again waits for; once it exists. */
    void Attach(ResultsPane* results);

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

    void OnOpenSequence();

private:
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
    /**
     * Reads a text file `path` off the window's thread for its preview, refused when no bounds fit
     * so few samples, and asks for the column of samples; false when refused (the message shown)
     * or cancelled.
     */
    bool AskTextColumn(const QString& path, int32_t& column);
    /** The length of the letters in use, which a file's division takes. */
    int32_t LetterLengthInUse() const;

    CommandContext& m_context;
    QWidget* m_window;
    ProgramState& m_state;
    ResultsPane* m_results = nullptr;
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
