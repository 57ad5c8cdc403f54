#include "ui/run_commands.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include "core/lcg.h"
#include "formats/experiment_file.h"
#include "formats/sequence_file.h"
#include "io/json_input.h"
#include "run/admission.h"
#include "run/divide_request.h"
#include "formats/experiment_file.h"
#include "formats/study_csv.h"
#include "io/json_input.h"
#include "io/sound_file.h"
#include "run/presets.h"
#include "run/run_request.h"
#include "ui/control_panel.h"
#include "ui/file_io.h"
#include "ui/letters_in_use.h"
#include "ui/messages.h"
#include "ui/paint/svg_surface.h"
#include "ui/panes.h"
#include "ui/program_state.h"
#include "ui/qt_surface.h"
#include "ui/run_job.h"
#include "ui/seed_dialog.h"
#include "ui/sequence_preview_dialog.h"
#include "ui/study_dialog.h"
#include "ui/study_window.h"

namespace quorvane {
namespace {

constexpr const char* kLastFolderKey = "files/lastFolder";
// A picture larger than this many pixels a side would take gigabytes as an image.
constexpr int kLargestPictureSide = 16384;

constexpr const char* kNoRun = "There is no completed run to save yet.";
constexpr const char* kExperimentFilter = "quorvane experiment (*.json);;All files (*)";

/**
 * The whole file, or a message saying why it could not be read; refuses one larger than `limit`
 * bytes as soon as that much has been read. A device, a pipe or a file that grows while it is read
 * tells no true size beforehand, so the bound is kept as the text comes.
 */
QString ReadWholeFile(const QString& path, std::string& text, uint64_t limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Cannot open %1: %2").arg(QFileInfo(path).fileName(), file.errorString());
    }
    text.clear();
    constexpr qint64 kBlock = qint64{1} << 16;
    for (;;) {
        const std::size_t used = text.size();
        text.resize(used + static_cast<std::size_t>(kBlock));
        const qint64 got = file.read(text.data() + used, kBlock);
        if (got < 0) {
            text.clear();
            return QStringLiteral("Cannot read %1: %2").arg(QFileInfo(path).fileName(), file.errorString());
        }
        text.resize(used + static_cast<std::size_t>(got));
        if (text.size() > limit) {
            text.clear();
            text.shrink_to_fit();
            return QStringLiteral("%1 is too large: at most %2 MB can be read.")
                .arg(QFileInfo(path).fileName())
                .arg(limit >> 20);
        }
        if (got == 0) return {};
    }
}

/** A sequence's text takes at least two bytes a sample, and its division far more memory per sample. */
uint64_t SequenceTextLimit() {
    return MemoryBudgetFromEnvironment() / 8;
}

/** Asks what a saved picture holds and how large it is; false when cancelled. */
bool AskPictureOptions(QWidget* parent, const RunCommands& commands, PictureContent& content, QSize& size) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Save Picture"));
    auto* form = new QFormLayout(&dialog);
    auto* what = new QComboBox(&dialog);
    what->addItem(QStringLiteral("Results"));
    what->addItem(QStringLiteral("Results and summary"));
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    for (QSpinBox* box : {width, height}) box->setRange(16, kLargestPictureSide);
    const auto showDefault = [&] {
        const QSize d = commands.DefaultPictureSize(what->currentIndex() == 0 ? PictureContent::Results
                                                                              : PictureContent::ResultsAndSummary);
        width->setValue(d.width());
        height->setValue(d.height());
    };
    showDefault();
    QObject::connect(what, &QComboBox::currentIndexChanged, &dialog, showDefault);
    form->addRow(QStringLiteral("&Picture:"), what);
    form->addRow(QStringLiteral("&Width (pixels):"), width);
    form->addRow(QStringLiteral("&Height (pixels):"), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    content = what->currentIndex() == 0 ? PictureContent::Results : PictureContent::ResultsAndSummary;
    size = QSize(width->value(), height->value());
    return true;
}

}  // namespace

RunCommands::RunCommands(QWidget* window, ProgramState& state) : QObject(window), m_window(window), m_state(state) {
    m_lastFolder = QSettings().value(kLastFolderKey).toString();
    connect(&m_state, &ProgramState::RunShown, this, [this] { UpdateActions(false); });
    connect(&m_state, &ProgramState::RunningChanged, this, &RunCommands::UpdateActions);
}

void RunCommands::UpdateActions(bool running) {
    for (QAction* action : m_actions) action->setEnabled(!running);
    for (QAction* action : m_needRun) action->setEnabled(!running && m_state.ShownRun() != nullptr);
}

void RunCommands::AddTo(QMenu* menu, QAction* before) {
    const auto add = [&](const QString& text, void (RunCommands::*command)(), bool needsRun,
                         const QKeySequence& key = {}) {
        auto* action = new QAction(text, menu);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, command);
        menu->insertAction(before, action);
        (needsRun ? m_needRun : m_actions).push_back(action);
    };
    add(QStringLiteral("&Open Experiment..."), &RunCommands::OnOpenExperiment, false, QKeySequence::Open);
    add(QStringLiteral("&Save Experiment..."), &RunCommands::OnSaveExperiment, true, QKeySequence::Save);
    add(QStringLiteral("Save &Picture..."), &RunCommands::OnSavePicture, true);
    menu->insertSeparator(before);
    add(QStringLiteral("Open Se&quence..."), &RunCommands::OnOpenSequence, false);
    add(QStringLiteral("Export &Estimation..."), &RunCommands::OnExportEstimation, true);
    menu->insertSeparator(before);
    add(QStringLiteral("Run with S&eed..."), &RunCommands::OnRunWithSeed, false);
    add(QStringLiteral("&Study..."), &RunCommands::OnStudy, false);
    add(QStringLiteral("Open S&tudy..."), &RunCommands::OnOpenStudy, false);
    menu->insertSeparator(before);
    UpdateActions(false);
}

void RunCommands::Attach(PanelHolder* holder, ResultsPane* results, SummaryPane* summary) {
    m_holder = holder;
    m_results = results;
    m_summary = summary;
}

void RunCommands::SetNextSeed(uint32_t seed) {
    m_state.Random.Seed(seed);
}

void RunCommands::OnRunWithSeed() {
    SeedDialog dialog(m_state.Random.State(), m_window);
    if (dialog.exec() == QDialog::Accepted) SetNextSeed(dialog.Seed());
}

StudyDefaults RunCommands::CurrentStudyDefaults() const {
    StudyDefaults defaults;
    if (m_state.Dict.WordCount >= 1) {
        const Dictionary::WordSlot& word = m_state.Dict.WordAt(1);
        defaults.Pattern.assign(word.Letters.begin() + 1, word.Letters.begin() + 1 + word.Length);
    }
    if (const ControlPanel* panel = m_state.Panel) {
        defaults.Params = panel->ParamsChoice;
        defaults.Noise = panel->NoiseLevel;
    }
    const SeriesTask& task = m_state.Task;
    defaults.Geometry = {task.AMid, task.BMid, task.BMax, task.TMin, task.TMax};
    return defaults;
}

StudyWindow* RunCommands::StartStudy(const StudyRequest& request, int threads) {
    // A window repeating one of its trials is on the stack below this call: no other study starts
    // meanwhile, so the replay finds the program as it left it.
    for (const QPointer<StudyWindow>& study : m_studies) {
        if (study != nullptr && study->Replaying()) return nullptr;
    }
    auto* study = new StudyWindow(m_window, request, threads);
    Keep(study);
    study->Start();
    return study;
}

QString RunCommands::OpenStudy(const QString& csvPath) {
    for (const QPointer<StudyWindow>& study : m_studies) {
        if (study != nullptr && study->Replaying()) return QString::fromUtf8(kMsgStudyReplaying);
    }
    StudySidecar sidecar;
    try {
        sidecar = ReadStudySidecar(StudySidecarPath(csvPath.toStdString()));
    } catch (const InputError& e) {
        return QStringLiteral("This study cannot be opened: %1").arg(QString::fromStdString(e.what()));
    }
    auto* study = new StudyWindow(m_window, sidecar.Request, 1);
    Keep(study);
    study->StartFromFile(csvPath, sidecar.Shard);
    return {};
}

void RunCommands::Keep(StudyWindow* study) {
    study->setAttribute(Qt::WA_DeleteOnClose, true);
    connect(study, &StudyWindow::ReplayRequested, this, &RunCommands::ReplayTrial);
    std::erase_if(m_studies, [](const QPointer<StudyWindow>& s) { return s.isNull(); });
    m_studies.emplace_back(study);
    study->show();
}

StudyWindow* RunCommands::Study() const {
    for (auto it = m_studies.rbegin(); it != m_studies.rend(); ++it) {
        if (!it->isNull()) return *it;
    }
    return nullptr;
}

void RunCommands::OnOpenStudy() {
    const QString path = AskOpenPath(QStringLiteral("Open Study"), QStringLiteral("Study rows (*.csv);;All files (*)"));
    if (path.isEmpty()) return;
    if (const QString problem = OpenStudy(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

void RunCommands::OnStudy() {
    if (ControlPanel* panel = m_state.Panel) panel->ReadSettings();
    StudyDialog dialog(CurrentStudyDefaults(), m_window);
    if (dialog.exec() == QDialog::Accepted && StartStudy(dialog.Request(), dialog.Threads()) == nullptr) {
        ShowMessage(m_window, QString::fromUtf8(kMsgStudyReplaying));
    }
}

QSize RunCommands::DefaultPictureSize(PictureContent content) const {
    QSize size(800, 600);
    if (m_results != nullptr && !m_results->ClientRect().isEmpty()) {
        size = m_results->ClientRect().size();
        if (content == PictureContent::ResultsAndSummary && m_summary != nullptr) {
            size.rwidth() += m_summary->ClientRect().width();
        }
    }
    return size.boundedTo(QSize(kLargestPictureSide, kLargestPictureSide)).expandedTo(QSize(16, 16));
}

QString RunCommands::SavePicture(const QString& path, PictureContent content, QSize size) const {
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run) return QString::fromUtf8(kNoRun);
    if (size.width() < 1 || size.height() < 1 || size.width() > kLargestPictureSide ||
        size.height() > kLargestPictureSide) {
        return QStringLiteral("A picture must be 1 to %1 pixels a side.").arg(kLargestPictureSide);
    }
    // The window's text is 12 pixels high on a picture about a thousand pixels across; a larger
    // picture's text grows with it so it reads the same when shown at its size's share of a screen.
    const int fontPixels = std::clamp(std::min(size.width(), size.height() * 5 / 3) / 100, SvgSurface::kFontPixels, 48);
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        SvgSurface svg(size.width(), size.height(), fontPixels);
        PaintRunPicture(svg, *run, content, m_state.Look);
        const std::string text = svg.Document();
        return WriteFileForUser(path, text);
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return QStringLiteral("Not enough memory for a picture of this size.");
    {
        QtSurface surface(&image);
        surface.SetFontPixels(fontPixels);
        PaintRunPicture(surface, *run, content, m_state.Look);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return QStringLiteral("The picture could not be encoded as PNG.");
    return WriteFileForUser(path, bytes);
}

QString RunCommands::AskSavePath(const QString& title, const QString& filters) {
    const QString path = QFileDialog::getSaveFileName(m_window, title, m_lastFolder, filters);
    if (!path.isEmpty()) Remember(path);
    return path;
}

void RunCommands::Remember(const QString& path) {
    m_lastFolder = QFileInfo(path).absolutePath();
    QSettings().setValue(kLastFolderKey, m_lastFolder);
}

void RunCommands::OnSavePicture() {
    if (!m_state.ShownRun()) {
        ShowMessage(m_window, QString::fromUtf8(kNoRun));
        return;
    }
    PictureContent content = PictureContent::Results;
    QSize size;
    if (!AskPictureOptions(m_window, *this, content, size)) return;
    const QString path =
        AskSavePath(QStringLiteral("Save Picture"), QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)"));
    if (path.isEmpty()) return;
    if (const QString problem = SavePicture(path, content, size); !problem.isEmpty()) ShowMessage(m_window, problem);
}

void RunCommands::Show(std::shared_ptr<const CompletedRun> run) {
    m_state.ShowRun(std::move(run));
}

QString RunCommands::AskOpenPath(const QString& title, const QString& filters) {
    const QString path = QFileDialog::getOpenFileName(m_window, title, m_lastFolder, filters);
    if (!path.isEmpty()) Remember(path);
    return path;
}

QString RunCommands::SaveExperiment(const QString& path) {
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run) return QString::fromUtf8(kNoRun);
    if (!run->Seed) {
        return QStringLiteral(
            "Only a generated run can be saved as an experiment; a divided file's estimation can "
            "be kept with Export Estimation.");
    }
    if (m_work != nullptr) return {};
    QString problem;
    // The record is never changed once made, so the worker reads it while the panes paint it.
    WorkOffThread(m_window, QStringLiteral("Saving %1...").arg(QFileInfo(path).fileName()),
                  [&](DivisionProgress& progress) {
                      try {
                          const std::string text = ExperimentDocument(*run).dump(1) + "\n";
                          if (progress.CancelRequested()) return;
                          problem = WriteFileForUser(path, text);
                      } catch (const std::exception& e) {
                          problem = QStringLiteral("Cannot save %1: %2")
                                        .arg(QFileInfo(path).fileName(), QString::fromStdString(e.what()));
                      }
                  });
    return problem;
}

namespace {

// An experiment shows the letters it ran with and leaves them in use, so Create repeats it.
void UseLettersOf(ProgramState& state, CompletedRun& run) {
    Alphabet& letters = *run.Task.Alphabet;
    if (!IsStandardAlphabet(letters) && letters.Name.empty()) letters.Name = run.Source;
    if (state.Task.Alphabet && LettersOf(*state.Task.Alphabet) == LettersOf(letters)) return;
    UseLetters(state, CopyAlphabet(letters));
}

}  // namespace

QString RunCommands::OpenExperiment(const QString& path) {
    if (m_work != nullptr) return {};
    std::shared_ptr<CompletedRun> run;
    QString problem;
    const bool finished = WorkOffThread(
        m_window, QStringLiteral("Opening %1...").arg(QFileInfo(path).fileName()), [&](DivisionProgress& progress) {
            std::string text;
            // The text is held while its tree is built, and both are priced against the budget.
            problem = ReadWholeFile(path, text, MemoryBudgetFromEnvironment());
            if (!problem.isEmpty() || progress.CancelRequested()) return;
            try {
                // A run of the standard letters opens with them; one of one's own brings its letters back.
                Lcg start;
                const std::unique_ptr<Alphabet> standard = BuildAlphabet(start);
                run = ReadExperimentDocument(std::move(text), *standard);
            } catch (const ExperimentFileError& e) {
                problem = QString::fromStdString(e.what());
            } catch (const std::exception& e) {
                problem = QStringLiteral("Cannot read %1: %2")
                              .arg(QFileInfo(path).fileName(), QString::fromStdString(e.what()));
            }
        });
    if (!finished) return {};
    if (!problem.isEmpty() || !run) return problem;
    run->Source = QFileInfo(path).fileName().toStdString();
    // The letters first: changing them empties the Dictionary, which then takes the run's pattern.
    UseLettersOf(m_state, *run);
    TakeOver(RequestOf(*run), run->Seed.has_value());
    Show(std::move(run));
    return {};
}

bool RunCommands::WorkOffThread(QWidget* parent, const QString& label,
                                const std::function<void(DivisionProgress&)>& work) {
    DivisionProgress progress;
    m_work = &progress;
    m_state.SetRunning(true);
    WorkWithProgress(parent, label, progress, [&] { work(progress); });
    m_state.SetRunning(false);
    m_work = nullptr;
    // The main window was asked to close meanwhile: it waited for the work, and closes now.
    if (m_state.CloseRequested) {
        QTimer::singleShot(0, m_window, &QWidget::close);
        return false;
    }
    return !progress.CancelRequested();
}

void RunCommands::TakeOver(const RunRequest& shown, bool withSeed) {
    Dictionary& dictionary = m_state.Dict;
    dictionary.Reset();
    for (std::size_t i = 0; i < shown.Pattern.size(); ++i) {
        dictionary.AppendLetter(shown.Pattern[i], i + 1 == shown.Pattern.size());
    }
    m_state.DictionaryEdited();
    if (shown.Geometry) {
        const SeriesParams& g = *shown.Geometry;
        SeriesTask& live = m_state.Task;
        live.AMid = g.AMid, live.BMid = g.BMid, live.BMax = g.BMax, live.TMin = g.TMin, live.TMax = g.TMax;
    }
    if (ControlPanel* panel = m_state.Panel) panel->PutBackSettings(shown.Noise, shown.Params, shown.Known);
    if (withSeed) m_state.Random.Seed(shown.Seed);
}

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
    int32_t TMin = 0, TMax = 0, AMid = 0, BMid = 0;
    CertaintyChoice Certainty = CertaintyChoice::Never;
    /** One's own letters in use; empty for the standard ones. */
    std::vector<std::vector<int32_t>> Letters;
    /** How a sound file becomes samples; unused for text. */
    SoundReading Sound;
};

/** What the record keeps of a sound file: the summary's note, and the rate and block its time ruler reads. */
struct SoundFacts {
    std::string Note;
    int32_t Rate = 0;
    int32_t Block = 0;
};

/** The samples of a sound file, and what the record keeps of how they were taken. */
QString ReadSoundSamples(const SequenceJob& job, DivisionProgress& progress, DivideRequest& request,
                         SoundFacts& facts) {
    try {
        SoundSamples sound =
            ReadSoundFile(job.Path.toStdString(), job.Sound, MemoryBudgetFromEnvironment() / 8, &progress.Cancel);
        request.Observable = std::move(sound.Samples);
        facts.Rate = sound.Rate;
        facts.Block = sound.Block;
        facts.Note = QFileInfo(job.Path).fileName().toStdString() + ", channel " + std::to_string(sound.Channel) +
                     " of " + std::to_string(sound.Channels) + ", " + std::to_string(sound.Rate) + " Hz" +
                     (sound.Block > 0 ? ", block " + std::to_string(sound.Block) : std::string());
    } catch (const SoundFileError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

/**
 * Reads the files, checks and divides, touching nothing of the window's: off its thread. Returns
 * the message to show, or an empty string with `result` filled; a cancelled division also returns
 * an empty string, with `progress` saying so.
 */
QString DivideSequenceFile(const SequenceJob& job, DivisionProgress& progress, DivideResult& result,
                           ShownCertaintyResult& certainty, SoundFacts& soundFacts) {
    DivideRequest request;
    const bool sound = IsSoundFile(job.Path.toStdString());
    if (sound) {
        if (QString problem = ReadSoundSamples(job, progress, request, soundFacts); !problem.isEmpty()) return problem;
    }
    try {
        std::string text;
        if (!sound) {
            if (QString problem = ReadWholeFile(job.Path, text, SequenceTextLimit()); !problem.isEmpty())
                return problem;
            if (progress.CancelRequested()) return {};
            request.Observable = ParseSequenceText(text, job.Column);
        }
        if (!job.TruthPath.isEmpty()) {
            if (QString problem = ReadWholeFile(job.TruthPath, text, SequenceTextLimit()); !problem.isEmpty())
                return problem;
            request.Truth = ParseArrangementCsv(text);
        }
    } catch (const SequenceFileError& e) {
        return QString::fromStdString(e.what());
    }
    if (progress.CancelRequested()) return {};
    if (!job.Pattern) return QString::fromUtf8(kMsgNoPattern);
    request.Pattern = *job.Pattern;
    const int32_t fragLen = job.Letters.empty() ? kPresetFragLen : static_cast<int32_t>(job.Letters.front().size());
    if (request.Observable.size() <= static_cast<std::size_t>(fragLen)) {
        return QStringLiteral("The file is too short: a sequence needs more than %1 samples.").arg(fragLen);
    }
    request.N = static_cast<int32_t>(request.Observable.size());
    request.FragLen = fragLen;
    request.TMin = job.TMin, request.TMax = job.TMax, request.AMin = 0;
    request.AMid = job.AMid, request.BMid = job.BMid, request.BMax = request.N - fragLen;
    request.StandardAlphabet = job.Letters.empty();
    request.Letters = job.Letters;
    request.Known = job.Known;
    request.Fragments = job.Known ? job.Fragments : 0;
    try {
        std::ostringstream diag;
        const uint64_t budget = MemoryBudgetFromEnvironment();
        result = ExecuteDivide(std::move(request), diag, budget, &progress);
        if (WantsCertainty(job.Certainty, result.Task.N)) {
            certainty = ShownCertainty(result.Task, job.Known, result.Cost, budget, &progress);
        }
        // Moved into the record later, the samples keep their storage and so their summaries.
        AddExtremes(result.Task);
    } catch (const WorkCancelled&) {
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("This sequence cannot be divided with the current pattern and parameters: %1")
            .arg(QString::fromStdString(e.what()));
    }
    return {};
}

}  // namespace

bool RunCommands::PreviewSequence(const QString& path, SequencePreview& preview, QString& problem) {
    problem.clear();
    if (m_work != nullptr) return false;
    const bool finished = WorkOffThread(m_window, QStringLiteral("Reading %1...").arg(QFileInfo(path).fileName()),
                                        [&](DivisionProgress& progress) {
                                            std::string text;
                                            problem = ReadWholeFile(path, text, SequenceTextLimit());
                                            if (!problem.isEmpty() || progress.CancelRequested()) return;
                                            try {
                                                preview = PreviewSequenceText(text);
                                            } catch (const SequenceFileError& e) {
                                                problem = QString::fromStdString(e.what());
                                            }
                                        });
    if (!finished) problem.clear();
    return finished && problem.isEmpty();
}

QString RunCommands::OpenSequence(const QString& path, const QString& truthPath, bool knownCount, int32_t fragments,
                                  int32_t column) {
    if (m_work != nullptr) return {};
    SequenceJob job;
    job.Path = path, job.TruthPath = truthPath, job.Known = knownCount, job.Fragments = fragments;
    job.Column = column;
    job.Sound = m_soundReading;
    if (m_state.Dict.WordCount == 1 && m_state.Dict.WordAt(1).Length >= 1) {
        const Dictionary::WordSlot& word = m_state.Dict.WordAt(1);
        job.Pattern.emplace(word.Letters.begin() + 1, word.Letters.begin() + 1 + word.Length);
    }
    const SeriesTask& task = m_state.Task;
    job.TMin = task.TMin, job.TMax = task.TMax, job.AMid = task.AMid, job.BMid = task.BMid;
    job.Certainty = m_state.Certainty;
    if (task.Alphabet && !IsStandardAlphabet(*task.Alphabet)) job.Letters = LettersOf(*task.Alphabet);

    // The work goes on a worker, like Create's, so the window repaints and answers meanwhile; it
    // changes nothing shown until it has completed, so a cancel leaves everything as it was.
    DivideResult result;
    ShownCertaintyResult certainty;
    QString problem;
    SoundFacts soundFacts;
    if (!WorkOffThread(m_window, QStringLiteral("Dividing %1...").arg(QFileInfo(path).fileName()),
                       [&](DivisionProgress& progress) {
                           problem = DivideSequenceFile(job, progress, result, certainty, soundFacts);
                       })) {
        return {};
    }
    if (!problem.isEmpty()) return problem;
    auto run = std::make_shared<CompletedRun>();
    run->Task = std::move(result.Task);
    run->KnownCount = knownCount;
    run->Cost = result.Cost;
    run->ParamsChoice = kParamsAnother;
    run->HasTruth = !truthPath.isEmpty();
    run->Metrics = result.Metrics;
    run->Tolerance = result.Tolerance;
    run->Source = QFileInfo(path).fileName().toStdString();
    run->SoundNote = std::move(soundFacts.Note);
    run->SoundRate = soundFacts.Rate;
    run->SoundBlock = soundFacts.Block;
    run->Certainty = std::move(certainty.Figures);
    run->CertaintyNote = std::move(certainty.Note);
    // Create then makes a sequence of the file's length and bounds with the same pattern and count.
    RunRequest shown = RequestOf(*run);
    shown.Params = kParamsAnother;
    shown.Noise = m_state.Panel != nullptr ? m_state.Panel->NoiseLevel : 0;
    TakeOver(shown, false);
    Show(std::move(run));
    return {};
}

QString RunCommands::CertifyShownRun() {
    const std::shared_ptr<const CompletedRun> shown = m_state.ShownRun();
    if (!shown) return QString::fromUtf8(kNoRun);
    if (m_work != nullptr) return QStringLiteral("Other work is under way; ask for the certainty once it has ended.");
    std::shared_ptr<CompletedRun> run;
    std::string failure;
    // The record is copied with its certainty on the worker: a long run's copy takes a while too.
    const bool finished = WorkOffThread(m_window, QStringLiteral("Working out the certainty..."), [&](DivisionProgress& progress) {
        try {
            ShownCertaintyResult certainty =
                ShownCertainty(shown->Task, shown->KnownCount, shown->Cost, MemoryBudgetFromEnvironment(), &progress);
            run = CopyCompletedRun(*shown);
            run->Certainty = std::move(certainty.Figures);
            run->CertaintyNote = std::move(certainty.Note);
        } catch (const WorkCancelled&) {
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!finished) return {};
    if (!failure.empty())
        return QStringLiteral("The certainty could not be worked out: %1").arg(QString::fromStdString(failure));
    if (run) m_state.ReplaceShownRun(std::move(run));
    return {};
}

void RunCommands::DropShownCertainty() {
    const std::shared_ptr<const CompletedRun> shown = m_state.ShownRun();
    if (!shown || m_work != nullptr) return;
    std::shared_ptr<CompletedRun> plain;
    if (!WorkOffThread(m_window, QStringLiteral("Putting the certainty away..."), [&](DivisionProgress&) {
            plain = CopyCompletedRun(*shown);
            plain->Certainty.reset();
            plain->CertaintyNote.clear();
        })) {
        return;
    }
    if (plain) m_state.ReplaceShownRun(std::move(plain));
}

void RunCommands::CancelWork() {
    if (m_work != nullptr) m_work->RequestCancel();
}

void RunCommands::ReplayTrial(TrialReplay* replay) {
    if (m_work != nullptr) {
        replay->Problem = QStringLiteral("Other work is under way; repeat the trial once it has ended.");
        return;
    }
    RunResult result;
    std::shared_ptr<CompletedRun> record;
    std::string failure;
    const CertaintyChoice choice = m_state.Certainty;
    const bool finished = WorkOffThread(
        replay->Parent != nullptr ? replay->Parent : m_window, QStringLiteral("Repeating trial %1...").arg(replay->Trial),
        [&](DivisionProgress& progress) {
            try {
                std::ostringstream diag;
                const uint64_t budget = MemoryBudgetFromEnvironment();
                result = ExecuteRun(replay->Run, diag, budget, &progress);
                if (result.Outcome.Status != RunStatus::Completed) return;
                ShownCertaintyResult certainty;
                if (result.Certainty) {
                    certainty.Figures = std::move(result.Certainty);
                } else if (WantsCertainty(choice, result.Task.N)) {
                    certainty = ShownCertainty(result.Task, replay->Known, result.Outcome.Cost, budget, &progress);
                }
                record = RecordCompletedRun(std::move(result.Task), result.Outcome, replay->Known, replay->Run.Params);
                record->Certainty = std::move(certainty.Figures);
                record->CertaintyNote = std::move(certainty.Note);
            } catch (const WorkCancelled&) {
            } catch (const std::exception& e) {
                failure = e.what();
            }
        });
    if (!finished) return;
    if (!failure.empty()) {
        replay->Problem = QStringLiteral("Trial %1 could not be repeated: %2")
                              .arg(replay->Trial)
                              .arg(QString::fromStdString(failure));
        return;
    }
    if (result.Outcome.Status == RunStatus::Cancelled) return;
    if (result.Outcome.Status == RunStatus::Stopped) {
        replay->Problem = QStringLiteral("Trial %1 stopped: %2")
                              .arg(replay->Trial)
                              .arg(QString::fromStdString(result.Outcome.Message));
        return;
    }
    TakeOver(replay->Run, true);
    Show(std::move(record));
    m_window->raise();
    m_window->activateWindow();
    replay->Shown = true;
}

QString RunCommands::ExportEstimation(const QString& path) const {
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run) return QString::fromUtf8(kNoRun);
    const std::string text = EstimationCsv(*run);
    return WriteFileForUser(path, text);
}

void RunCommands::OnSaveExperiment() {
    if (!m_state.ShownRun()) {
        ShowMessage(m_window, QString::fromUtf8(kNoRun));
        return;
    }
    const QString path = AskSavePath(QStringLiteral("Save Experiment"), QString::fromUtf8(kExperimentFilter));
    if (path.isEmpty()) return;
    if (const QString problem = SaveExperiment(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

void RunCommands::OnOpenExperiment() {
    const QString path = AskOpenPath(QStringLiteral("Open Experiment"), QString::fromUtf8(kExperimentFilter));
    if (path.isEmpty()) return;
    if (const QString problem = OpenExperiment(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

void RunCommands::OnOpenSequence() {
    const QString path = AskOpenPath(
        QStringLiteral("Open Sequence"),
        QStringLiteral("Samples (*.txt *.csv *.dat);;Sound (*.wav *.flac *.ogg *.aif *.aiff);;All files (*)"));
    if (path.isEmpty()) return;
    int32_t column = 0;
    if (IsSoundFile(path.toStdString())) {
        if (!AskSoundReading(path)) return;
    } else {
        SequencePreview preview;
        QString problem;
        if (!PreviewSequence(path, preview, problem)) {
            if (!problem.isEmpty()) ShowMessage(m_window, problem);
            return;
        }
        SequencePreviewDialog look(preview, QFileInfo(path).fileName(), m_window);
        if (look.exec() != QDialog::Accepted) return;
        column = look.Column();
    }
    QString truth;
    if (QMessageBox::question(m_window, QString::fromUtf8(kAppName),
                              QStringLiteral("Compare the estimation with a file of true positions and series "
                                             "(fragment,position,series)?")) == QMessageBox::Yes) {
        truth = AskOpenPath(QStringLiteral("Open True Arrangement of %1").arg(QFileInfo(path).fileName()),
                            QStringLiteral("CSV (*.csv);;All files (*)"));
        if (truth.isEmpty()) return;
    }
    ControlPanel* panel = m_state.Panel;
    const bool known = panel != nullptr && panel->Controls().IsChecked(kIdKnown);
    int fragments = 0;
    if (known) {
        bool ok = false;
        fragments = QInputDialog::getInt(m_window, QStringLiteral("Open Sequence: KNOWN"),
                                         QStringLiteral("Number of fragments in %1:").arg(QFileInfo(path).fileName()),
                                         1, 1, 2147483647, 1, &ok);
        if (!ok) return;
    }
    if (const QString refused = OpenSequence(path, truth, known, fragments, column); !refused.isEmpty()) {
        ShowMessage(m_window, refused);
    }
}

bool RunCommands::AskSoundReading(const QString& path) {
    bool ok = false;
    const QString name = QFileInfo(path).fileName();
    const int channel = QInputDialog::getInt(m_window, QStringLiteral("Open Sequence: Sound"),
                                             QStringLiteral("Channel of %1 to divide:").arg(name), 1, 1, 1024, 1, &ok);
    if (!ok) return false;
    const int block = QInputDialog::getInt(m_window, QStringLiteral("Open Sequence: Sound"),
                                           QStringLiteral("Block of the envelope, in samples (0 for every sample):"), 0,
                                           0, 1 << 30, 1, &ok);
    if (!ok) return false;
    SetSoundReading(channel, block);
    return true;
}

void RunCommands::OnExportEstimation() {
    if (!m_state.ShownRun()) {
        ShowMessage(m_window, QString::fromUtf8(kNoRun));
        return;
    }
    const QString path = AskSavePath(QStringLiteral("Export Estimation"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (const QString problem = ExportEstimation(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

}  // namespace quorvane
