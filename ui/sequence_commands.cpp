#include "ui/sequence_commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include "formats/experiment_file.h"
#include "formats/sequence_file.h"
#include "formats/sound_file.h"
#include "run/divide_request.h"
#include "run/experiment.h"
#include "run/memory_price.h"
#include "run/presets.h"
#include "run/priced_certainty.h"
#include "run/series_bounds.h"
#include "ui/background_dialog.h"
#include "ui/command_context.h"
#include "ui/control_panel.h"
#include "ui/dialog_templates.h"
#include "ui/file_io.h"
#include "ui/messages.h"
#include "ui/panes.h"
#include "ui/problem_for_window.h"
#include "ui/program_state.h"
#include "ui/sequence_preview_dialog.h"
#include "ui/series_params_dialog.h"
#include "ui/sound_preview_dialog.h"

namespace quorvane {
namespace {

/** What Open Sequence takes from the window before its work goes off the window's thread. */
struct SequenceJob {
    QString Path;
    QString TruthPath;
    bool Known = false;
    int32_t Fragments = 0;
    /** The column of samples (from 1); 0: every field. */
    int32_t Column = 0;
    /** Word 1 of the Dictionary; absent unless the Dictionary holds exactly one word with letters. */
    std::optional<std::vector<int32_t>> Pattern;
    /** The bounds the user accepted for this file; B is its length less the letters'. */
    SeriesParams Bounds;
    CertaintyChoice Certainty = CertaintyChoice::Never;
    /** The Word menu's choice: the division reads the word itself, word 1 (when typed) naming the truth. */
    std::optional<OpenWord> Recognize;
    /** One's own letters in use; empty for the standard ones. */
    std::vector<std::vector<int32_t>> Letters;
    /** How a sound file becomes samples; unused for text. */
    SoundReading Sound;
    /** The variants and price per fragment in use, with the background asked for this file. */
    SignalModel Model;

    int32_t FragLen() const {
        const int32_t base = Letters.empty() ? kPresetFragLen : static_cast<int32_t>(Letters.front().size());
        return LongestWaveform({std::vector<int32_t>(static_cast<std::size_t>(base))}, {}, Model.Variants);
    }
};

/**
 * Reads the samples of `path` into `samples`, touching nothing of the window's: off its thread.
 * The message to show, or an empty string; after a cancel `progress` says so.
 */
QString ReadSamples(const QString& path, const SequenceReading& how, DivisionProgress& progress,
                    std::vector<int32_t>& samples, SoundFacts& soundFacts) {
    try {
        const std::string file = path.toStdString();
        SequenceFileSamples read =
            ReadSequenceFile(file, Quote(file), how, MemoryBudgetFromEnvironment(), &progress.Cancel);
        samples = std::move(read.Samples);
        if (read.Sound) {
            soundFacts.Rate = read.Sound->Rate;
            soundFacts.Block = read.Sound->Block;
            soundFacts.Note = std::move(read.Note);
        }
    } catch (const FileReadError& e) {
        return FileProblemForUser(path, e);
    } catch (const SequenceFileError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

/** Reads the truth of `job` into `request`: off the window's thread. The message to show, or an empty string. */
QString ReadTruth(const SequenceJob& job, DivideRequest& request) {
    if (job.TruthPath.isEmpty()) return {};
    try {
        const std::string truth = job.TruthPath.toStdString();
        request.Truth = ReadTruthFile(truth, Quote(truth), MemoryBudgetFromEnvironment());
    } catch (const FileReadError& e) {
        return FileProblemForUser(job.TruthPath, e);
    } catch (const SequenceFileError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

/** Why no bounds fit the `n` samples of `name`; empty when some do. */
QString NoBoundsFit(const QString& name, std::size_t n, int32_t fragLen) {
    const int64_t shortest = ShortestBoundedLength(fragLen);
    if (n >= static_cast<std::size_t>(shortest)) return {};
    return QStringLiteral(
               "%1 holds %2 samples, too few to divide: with letters of %3 samples T_min must exceed %3 and "
               "B (the length less %3) must be at least T_min, so no series bounds fit fewer than %4 samples.")
        .arg(name)
        .arg(n)
        .arg(fragLen)
        .arg(shortest);
}

/**
 * Checks and divides the samples read, with the bounds accepted: off the window's thread. The
 * message to show, or an empty string with `result` filled; a cancelled division also returns an
 * empty string, with `progress` saying so.
 */
QString DivideSequence(const SequenceJob& job, DivideRequest request, DivisionProgress& progress, DivideResult& result,
                       PricedCertaintyResult& certainty) {
    if (job.Pattern) request.Pattern = *job.Pattern;
    request.Recognize = job.Recognize;
    request.N = static_cast<int32_t>(request.Observable.size());
    request.FragLen = job.FragLen();
    request.TMin = job.Bounds.TMin, request.TMax = job.Bounds.TMax, request.AMin = 0;
    request.AMid = job.Bounds.AMid, request.BMid = job.Bounds.BMid, request.BMax = request.N - request.FragLen;
    request.StandardAlphabet = job.Letters.empty();
    request.Letters = job.Letters;
    request.Known = job.Known;
    request.Fragments = job.Known ? job.Fragments : 0;
    request.Model = job.Model;
    try {
        std::ostringstream diag;
        const uint64_t budget = MemoryBudgetFromEnvironment();
        result = ExecuteDivide(std::move(request), diag, budget, &progress);
        const ReadWord word{result.Recognize ? &*result.Recognize : nullptr,
                            result.Recognized ? &*result.Recognized : nullptr};
        certainty =
            CertaintyToShow(result.Task, job.Known, result.Cost, job.Certainty, budget, &progress, std::nullopt, word);
        // The file's own samples, and the estimate on the background taken from them, are what is shown.
        if (!result.Background.empty()) {
            for (Signal* signal :
                 {static_cast<Signal*>(&result.Task.Observable), static_cast<Signal*>(&result.Task.Estimation)}) {
                if (signal->Samples.size() != result.Background.size()) continue;
                for (std::size_t i = 0; i < signal->Samples.size(); ++i) {
                    signal->Samples[i] = static_cast<int32_t>(int64_t{signal->Samples[i]} + result.Background[i]);
                }
            }
        }
        // Moved into the record later, the samples keep their storage and so their summaries.
        AddExtremes(result.Task);
    } catch (const WorkCancelled&) {
        return {};
    } catch (const std::exception& e) {
        return QCoreApplication::translate(
                   "quorvane::Messages", "This sequence cannot be divided with the current pattern and parameters: %1")
            .arg(ProblemForWindow(e));
    }
    return {};
}

}  // namespace

SequenceCommands::SequenceCommands(CommandContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_window(context.Window()), m_state(context.State()) {
    connect(&m_state, &ProgramState::RunShown, this, &SequenceCommands::TellWhatCreateDoes);
    m_state.RepeatShownFile = [this] { return DivideShownFileAgain(); };
}

void SequenceCommands::Attach(ResultsPane* results) {
    m_results = results;
}

std::optional<SeriesParams> SequenceCommands::LastBounds() const {
    const SeriesTask& task = m_state.Task;
    const int32_t fragLen = task.Alphabet ? task.Alphabet->LetterLength : kPresetFragLen;
    // What the panel shows now, though not yet read by a run: a preset picked since the last run counts.
    const std::string choice =
        m_state.Panel != nullptr ? m_state.Panel->Controls().Text(kIdParams).toStdString() : kParamsAnother;
    if (const int32_t presetN = PresetLength(choice); presetN != 0 && fragLen == kPresetFragLen) {
        return PresetBounds(presetN);
    }
    if (task.TMin <= 0 || task.TMax <= 0) return std::nullopt;
    return BoundsOf(task);
}

std::optional<SeriesParams> SequenceCommands::AskFileBounds(const QString& name, int32_t n, int32_t fragLen) {
    const SeriesParams offered = BoundsForLength(n, fragLen, LastBounds());
    // The dialog checks and stores into a task of this file's length and letters, not the program's.
    SeriesTask file;
    file.SetBounds(n, offered.AMid, offered.BMid, offered.TMin, offered.TMax, fragLen);
    int32_t standardPreset = 0;
    SeriesParamsDialog dialog(file, 0, standardPreset, m_window);
    dialog.KeepBMax(tr("%1 holds %2 samples: B is that less the letters' %3.").arg(name).arg(n).arg(fragLen));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return BoundsOf(file);
}

bool SequenceCommands::PreviewSequence(const QString& path, SequencePreview& preview, QString& problem) {
    problem.clear();
    if (m_context.Busy()) return false;
    const bool finished = m_context.WorkOffThread(
        m_window, tr("Reading %1...").arg(QFileInfo(path).fileName()), [&](DivisionProgress& progress) {
            const std::string file = path.toStdString();
            try {
                preview = PreviewSequenceFile(file, Quote(file), MemoryBudgetFromEnvironment());
            } catch (const FileReadError& e) {
                problem = FileProblemForUser(path, e);
            } catch (const SequenceFileError& e) {
                problem = QString::fromStdString(e.what());
            }
            if (progress.CancelRequested()) problem.clear();
        });
    if (!finished) problem.clear();
    return finished && problem.isEmpty();
}

int32_t SequenceCommands::LetterLengthInUse() const {
    const SeriesTask& task = m_state.Task;
    const int32_t base =
        task.Alphabet && !IsStandardAlphabet(*task.Alphabet) ? task.Alphabet->LetterLength : kPresetFragLen;
    return LongestWaveform({std::vector<int32_t>(static_cast<std::size_t>(base))}, {}, m_state.Model.Variants);
}

QString SequenceCommands::ReadSequenceSamples(const QString& path, int32_t column, std::vector<int32_t>& samples,
                                              SoundFacts& sound) {
    if (m_context.Busy()) return {};
    SequenceReading how;
    how.Column = column;
    how.Sound = m_soundReading;
    QString problem;
    const QString name = QFileInfo(path).fileName();
    std::vector<int32_t> read;
    SoundFacts facts;
    if (!m_context.WorkOffThread(m_window, tr("Reading %1...").arg(name), [&](DivisionProgress& progress) {
            problem = ReadSamples(path, how, progress, read, facts);
            if (progress.CancelRequested()) problem.clear();
        })) {
        return {};
    }
    if (!problem.isEmpty()) return problem;
    if (QString tooShort = NoBoundsFit(name, read.size(), LetterLengthInUse()); !tooShort.isEmpty()) return tooShort;
    samples = std::move(read);
    sound = std::move(facts);
    return {};
}

QString SequenceCommands::OpenSequence(const QString& path, const QString& truthPath, bool knownCount,
                                       int32_t fragments, int32_t column, std::optional<BackgroundChoice> background) {
    if (m_context.Busy()) return {};
    std::vector<int32_t> samples;
    SoundFacts sound;
    if (QString problem = ReadSequenceSamples(path, column, samples, sound); !problem.isEmpty()) return problem;
    if (samples.empty()) return {};  // cancelled
    return DivideSamples(path, std::move(samples), std::move(sound), truthPath, knownCount, fragments, true,
                         background);
}

QString SequenceCommands::DivideSamples(const QString& path, std::vector<int32_t> samples, SoundFacts soundFacts,
                                        const QString& truthPath, bool knownCount, int32_t fragments, bool askBounds,
                                        std::optional<BackgroundChoice> background) {
    if (m_context.Busy()) return {};
    SequenceJob job;
    job.Path = path, job.TruthPath = truthPath, job.Known = knownCount, job.Fragments = fragments;
    if (m_state.Dict.WordCount == 1 && m_state.Dict.WordAt(1).Length >= 1) {
        const Dictionary::WordSlot& word = m_state.Dict.WordAt(1);
        job.Pattern.emplace(word.Letters.begin() + 1, word.Letters.begin() + 1 + word.Length);
    }
    job.Certainty = m_state.Certainty;
    job.Recognize = m_state.Recognize;
    job.Model = m_state.Model;
    job.Model.Background = background;
    const SeriesTask& task = m_state.Task;
    if (task.Alphabet && !IsStandardAlphabet(*task.Alphabet)) job.Letters = LettersOf(*task.Alphabet);
    const QString name = QFileInfo(path).fileName();

    // Reading and dividing go on a worker, like Create's, so the window repaints and answers
    // meanwhile; nothing shown changes until the division has completed, so a cancel, or a Cancel
    // of the bounds between them, leaves everything as it was.
    DivideRequest request;
    request.Observable = std::move(samples);
    QString problem;
    if (!job.TruthPath.isEmpty() &&
        !m_context.WorkOffThread(m_window, tr("Reading %1...").arg(QFileInfo(job.TruthPath).fileName()),
                                 [&](DivisionProgress&) { problem = ReadTruth(job, request); })) {
        return {};
    }
    if (!problem.isEmpty()) return problem;
    if (!job.Pattern && !job.Recognize) return QString::fromUtf8(kMsgNoPattern);
    if (QString tooShort = NoBoundsFit(name, request.Observable.size(), job.FragLen()); !tooShort.isEmpty())
        return tooShort;
    const int32_t n = static_cast<int32_t>(request.Observable.size());
    const std::optional<SeriesParams> bounds =
        askBounds ? AskFileBounds(name, n, job.FragLen()) : BoundsForLength(n, job.FragLen(), LastBounds());
    if (!bounds) return {};
    job.Bounds = *bounds;

    DivideResult result;
    PricedCertaintyResult certainty;
    if (!m_context.WorkOffThread(m_window, tr("Dividing %1...").arg(name), [&](DivisionProgress& progress) {
            problem = DivideSequence(job, std::move(request), progress, result, certainty);
        })) {
        return {};
    }
    if (!problem.isEmpty()) return problem;
    ShowFileRun(std::move(result), std::move(certainty), job.TruthPath, job.Known, name, std::move(soundFacts),
                job.Model);
    m_shownFile = {m_state.ShownRun(), path, truthPath};
    TellWhatCreateDoes();
    return {};
}

void SequenceCommands::TellWhatCreateDoes() {
    const std::shared_ptr<const CompletedRun>& shown = m_state.ShownRun();
    const bool file = shown && shown == m_shownFile.Run.lock();
    if (!file) m_shownFile = {};
    if (m_state.Panel == nullptr) return;
    if (QWidget* create = m_state.Panel->Controls().Get(kIdCreate)) {
        create->setToolTip(file ? tr("With the results on show, divides %1 again with these settings")
                                      .arg(QFileInfo(m_shownFile.Path).fileName())
                                : QString());
    }
}

bool SequenceCommands::DivideShownFileAgain() {
    const std::shared_ptr<const CompletedRun> shown = m_state.ShownRun();
    // Only while the division is on the screen: from the pattern view Create makes up a run.
    if (!shown || shown != m_shownFile.Run.lock() || m_results == nullptr || m_results->isHidden()) return false;
    if (m_context.Busy()) return true;
    const ControlPanel* panel = m_state.Panel;
    const bool known = panel != nullptr && panel->Controls().IsChecked(kIdKnown);
    const QString name = QFileInfo(m_shownFile.Path).fileName();
    // The count the division shown was given stays; one made known now is asked for.
    int fragments = shown->KnownCount ? shown->Task.FragNum : 0;
    if (known && !shown->KnownCount) {
        bool ok = false;
        fragments =
            QInputDialog::getInt(m_window, tr("Divide Again: KNOWN"), tr("Number of fragments in %1:").arg(name),
                                 std::max(1, shown->Task.Estimation.FragCount), 1, 2147483647, 1, &ok);
        if (!ok) return true;
    }
    // The samples divided last time, as they were read (a sound file's envelope too).
    SoundFacts sound{shown->SoundNote, shown->SoundRate, shown->SoundBlock};
    const ShownFile file = m_shownFile;
    if (const QString problem = DivideSamples(file.Path, shown->Task.Observable.Samples, std::move(sound),
                                              file.TruthPath, known, fragments, false, shown->Model.Background);
        !problem.isEmpty()) {
        ShowMessage(m_window, problem);
    }
    return true;
}

void SequenceCommands::ShowFileRun(DivideResult result, PricedCertaintyResult certainty, const QString& truthPath,
                                   bool knownCount, const QString& name, SoundFacts sound, const SignalModel& model) {
    auto run = std::make_shared<CompletedRun>();
    run->Task = std::move(result.Task);
    run->KnownCount = knownCount;
    run->Cost = result.Cost;
    run->ParamsChoice = kParamsAnother;
    run->HasTruth = !truthPath.isEmpty();
    run->Metrics = result.Metrics;
    run->Recognized = std::move(result.Recognized);
    run->Recognize = std::move(result.Recognize);
    run->Tolerance = result.Tolerance;
    run->Source = name.toStdString();
    run->SoundNote = std::move(sound.Note);
    run->SoundRate = sound.Rate;
    run->SoundBlock = sound.Block;
    run->Model = model;
    run->Background = std::move(result.Background);
    KeepCertainty(*run, std::move(certainty));
    // The panel and task take the file's pattern, count and bounds, which Create then divides it with again.
    RunRequest shown = RequestOf(*run);
    shown.Params = kParamsAnother;
    shown.Noise = m_state.Panel != nullptr ? m_state.Panel->NoiseLevel : 0;
    m_context.TakeOver(shown, false);
    m_context.Show(std::move(run));
}

void SequenceCommands::OnOpenSequence() {
    const QString path = m_context.AskOpenPath(
        tr("Open Sequence"),
        tr("Samples (*.txt *.csv *.dat *.npy);;Sound (*.wav *.flac *.ogg *.aif *.aiff);;All files (*)"));
    if (!path.isEmpty()) OpenSequenceAsking(path);
}

void SequenceCommands::OpenSequenceAsking(const QString& path) {
    if (m_context.Busy()) return;
    // Everything that can refuse the file is checked before the first question about it.
    const Dictionary& dictionary = m_state.Dict;
    if (dictionary.WordCount != 1 || dictionary.WordAt(1).Length < 1) {
        ShowMessage(m_window, QString::fromUtf8(kMsgNoPattern));
        return;
    }
    const QString name = QFileInfo(path).fileName();
    int32_t column = 0;
    if (IsSoundFile(path.toStdString()) ? !AskSoundReading(path) : !AskTextColumn(path, column)) return;
    std::vector<int32_t> samples;
    SoundFacts sound;
    if (const QString problem = ReadSequenceSamples(path, column, samples, sound); !problem.isEmpty()) {
        ShowMessage(m_window, problem);
        return;
    }
    if (samples.empty()) return;  // cancelled
    QString truth;
    if (QMessageBox::question(
            m_window, QString::fromUtf8(kAppName),
            QCoreApplication::translate("quorvane::Messages",
                                        "Compare the estimation with a file of true positions and series "
                                        "(fragment,position,series)?")) == QMessageBox::Yes) {
        truth = m_context.AskOpenPath(tr("Open True Arrangement of %1").arg(name), tr("CSV (*.csv);;All files (*)"));
        if (truth.isEmpty()) return;
    }
    ControlPanel* panel = m_state.Panel;
    const bool known = panel != nullptr && panel->Controls().IsChecked(kIdKnown);
    int fragments = 0;
    if (known) {
        bool ok = false;
        fragments = QInputDialog::getInt(m_window, tr("Open Sequence: KNOWN"),
                                         tr("Number of fragments in %1:").arg(name), 1, 1, 2147483647, 1, &ok);
        if (!ok) return;
    }
    BackgroundDialog under(name, m_background, m_window);
    if (under.exec() != QDialog::Accepted) return;
    m_background = under.Background();
    if (const QString refused =
            DivideSamples(path, std::move(samples), std::move(sound), truth, known, fragments, true, m_background);
        !refused.isEmpty()) {
        ShowMessage(m_window, refused);
    }
}

bool SequenceCommands::AskTextColumn(const QString& path, int32_t& column) {
    const QString name = QFileInfo(path).fileName();
    SequencePreview preview;
    QString problem;
    if (!PreviewSequence(path, preview, problem)) {
        if (!problem.isEmpty()) ShowMessage(m_window, problem);
        return false;
    }
    if (QString tooShort = NoBoundsFit(name, static_cast<std::size_t>(preview.Samples), LetterLengthInUse());
        !tooShort.isEmpty()) {
        ShowMessage(m_window, tooShort);
        return false;
    }
    SequencePreviewDialog look(preview, name, m_window);
    if (look.exec() != QDialog::Accepted) return false;
    column = look.Column();
    return true;
}

bool SequenceCommands::AskSoundReading(const QString& path) {
    SoundOverview overview;
    QString problem;
    const bool finished = m_context.WorkOffThread(
        m_window, tr("Reading %1...").arg(QFileInfo(path).fileName()), [&](DivisionProgress& progress) {
            try {
                overview = LookAtSoundFile(path.toStdString(), &progress.Cancel);
            } catch (const SoundFileError& e) {
                problem = QString::fromStdString(e.what());
            }
            if (progress.CancelRequested()) problem.clear();
        });
    if (!finished) return false;
    if (!problem.isEmpty()) {
        ShowMessage(m_window, problem);
        return false;
    }
    SoundPreviewDialog look(overview, QFileInfo(path).fileName(), m_soundReading, m_window);
    if (look.exec() != QDialog::Accepted) return false;
    const SoundReading reading = look.Reading();
    SetSoundReading(reading.Channel, reading.Block);
    return true;
}

}  // namespace quorvane
