#include "ui/run_commands.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QMenu>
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
#include "formats/sound_file.h"
#include "formats/study_csv.h"
#include "io/json/json_input.h"
#include "run/admission.h"
#include "run/divide_request.h"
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
#include "ui/study_dialog.h"
#include "ui/study_window.h"
#include "ui/work_with_progress.h"

namespace quorvane {
namespace {

constexpr const char* kLastFolderKey = "files/lastFolder";
// A picture larger than this many pixels a side would take gigabytes as an image.
constexpr int kLargestPictureSide = 16384;

constexpr const char* kNoRun = "There is no completed run to save yet.";
constexpr const char* kExperimentFilter = "quorvane experiment (*.json);;All files (*)";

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
    connect(&m_state, &ProgramState::RunShown, this, [this] {
        UpdateActions(false);
        TellWhatCreateDoes();
    });
    connect(&m_state, &ProgramState::RunningChanged, this, &RunCommands::UpdateActions);
    m_state.RepeatShownFile = [this] { return DivideShownFileAgain(); };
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
    defaults.Recognize = m_state.Recognize;
    defaults.Model = m_state.Model;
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
    study->StartFromFile(csvPath, sidecar.Shard, std::move(sidecar.RowDigests));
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
    // The variants and the price a run was made with come back too, or Create would run another model.
    m_state.Model.Variants = shown.Model.Variants;
    m_state.Model.FragmentCost = shown.Model.FragmentCost;
    if (withSeed) m_state.Random.Seed(shown.Seed);
}

QString RunCommands::CertifyShownRun() {
    const std::shared_ptr<const CompletedRun> shown = m_state.ShownRun();
    if (!shown) return QString::fromUtf8(kNoRun);
    if (m_work != nullptr) return QStringLiteral("Other work is under way; ask for the certainty once it has ended.");
    std::shared_ptr<CompletedRun> run;
    std::string failure;
    // The record is copied with its certainty on the worker: a long run's copy takes a while too.
    const bool finished =
        WorkOffThread(m_window, QStringLiteral("Working out the certainty..."), [&](DivisionProgress& progress) {
            try {
                // A file divided on a background was divided with it taken away, and so is priced.
                std::optional<SeriesTask> divided;
                if (!shown->Background.empty()) {
                    divided.emplace(CopyTask(shown->Task));
                    TakeBackground(divided->Observable.Samples, shown->Background);
                }
                PricedCertaintyResult certainty =
                    PricedCertainty(divided ? *divided : shown->Task, shown->KnownCount, shown->Cost,
                                    MemoryBudgetFromEnvironment(), &progress);
                run = CopyCompletedRun(*shown);
                KeepCertainty(*run, std::move(certainty));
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
        replay->Parent != nullptr ? replay->Parent : m_window,
        QStringLiteral("Repeating trial %1...").arg(replay->Trial), [&](DivisionProgress& progress) {
            try {
                std::ostringstream diag;
                const uint64_t budget = MemoryBudgetFromEnvironment();
                result = ExecuteRun(replay->Run, diag, budget, &progress);
                if (result.Outcome.Status != RunStatus::Completed) return;
                PricedCertaintyResult certainty =
                    CertaintyToShow(result.Task, replay->Known, result.Outcome.Cost, choice, budget, &progress,
                                    std::move(result.Certainty));
                record = RecordCompletedRun(std::move(result.Task), result.Outcome, replay->Known, replay->Run.Params);
                record->Model = replay->Run.Model;
                KeepCertainty(*record, std::move(certainty));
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
