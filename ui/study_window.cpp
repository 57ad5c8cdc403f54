/*
 * Runs one study on a worker thread, or reads one back from a CSV file, and shows its curves,
 * progress and trials while the rows arrive. Both sources go through StartWorker and AddTrial:
 * each trial's rows are appended to a temporary CSV file and filed under their point, and the done
 * count rises last. Poll, on a timer in the window's thread, turns that shared state into widgets
 * and, once the worker has ended, joins it, closes the file and emits Finished. Atomics carry
 * progress and cancelling, while mutexes guard the problem text and the points' trials. Saving
 * rows copies the temporary file and so waits for that final Poll; a click on the plot leads
 * through the point's trial list to a replay, which some slot of ReplayRequested answers before
 * the emit returns.
 */
#include "ui/study_window.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "algorithms/division_bytes.h"
#include "algorithms/division_progress.h"
#include "formats/study_csv.h"
#include "io/files/append_file.h"
#include "io/files/atomic_file.h"
#include "run/admission.h"
#include "run/completed_run.h"
#include "run/run_request.h"
#include "study/study_runner.h"
#include "ui/file_io.h"
#include "ui/messages.h"
#include "ui/paint/svg_surface.h"
#include "ui/problem_for_window.h"
#include "ui/qt_surface.h"

namespace quorvane {

/** The curves, repainted from the window's copy of the summary; a click picks the nearest point. */
class StudyPlot : public QWidget {
public:
    // The window is both parent and data source, so it outlives the plot and the plain pointer
    // stays valid.
    explicit StudyPlot(StudyWindow* window) : QWidget(window), m_window(window) { setMinimumSize(400, 400); }

protected:
    void paintEvent(QPaintEvent*) override {
        {
            // The inner block ends this painter before the surface is made on the same widget,
            // since Qt allows one active painter per paint device.
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
        }
        QtSurface surface(this);
        PaintStudyCurves(surface, m_window->m_shown);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The position is relative to the plot widget, the same coordinates PointPosition returns,
        // so OnClick can compare them directly.
        if (event->button() == Qt::LeftButton) m_window->OnClick(event->position().toPoint());
    }

private:
    StudyWindow* m_window;
};

namespace {

constexpr int kPollMs = 50;
// The bar counts thousandths rather than trials because QProgressBar takes int while trial counts
// are 64-bit.
constexpr int kSteps = 1000;
// A click farther than this many pixels from every point opens nothing.
constexpr int kClickReach = 30;
constexpr int kListRefreshMs = 500;

}  // namespace

// Builds the title from translated parts. Noise levels 5, 10 and 20 read "noise 5-20 (3 levels)",
// and a single level, or several equal ones, reads "noise 5".
QString StudyWindowTitle(const StudyRequest& request) {
    QString pattern;
    if (request.RandomPattern()) {
        pattern = QCoreApplication::translate("quorvane::Messages", "random patterns of %1 letters")
                      .arg(request.RandomPatternLength);
    } else {
        QStringList letters;
        for (const int32_t letter : request.Pattern) letters << QString::number(letter);
        pattern = QCoreApplication::translate("quorvane::Messages", "pattern %1").arg(letters.join(QLatin1Char(' ')));
    }
    // For an empty noise list both iterators equal end(), so the emptiness test below must come
    // before either is dereferenced.
    const auto [lo, hi] = std::minmax_element(request.Noise.begin(), request.Noise.end());
    const QString noise = request.Noise.empty() ? QString()
                          : *lo == *hi          ? QCoreApplication::translate("quorvane::Messages", "noise %1").arg(*lo)
                                       : QCoreApplication::translate("quorvane::Messages", "noise %1-%2 (%3 levels)")
                                             .arg(*lo)
                                             .arg(*hi)
                                             .arg(request.Noise.size());
    QStringList counts;
    for (const bool known : request.Counts)
        counts << (known ? QCoreApplication::translate("quorvane::Messages", "known")
                         : QCoreApplication::translate("quorvane::Messages", "unknown"));
    // The four texts are filled in by one call, so a percent sign and digit inside one of them is
    // not replaced by another of the four; the two numbers then take the places left, %5 and %6.
    return QCoreApplication::translate("quorvane::Messages", "Study: %1, %2, %3, %4 count, %5 trials, seed %6")
        .arg(QString::fromStdString(request.Params), pattern, noise,
             counts.join(QCoreApplication::translate("quorvane::Messages", " and ")))
        .arg(request.Trials)
        .arg(request.Seed);
}

// The tally is built from m_request, which is declared before it and so is already initialised;
// the initialiser order depends on the members' order in the header. A thread count below 1
// becomes 1.
StudyWindow::StudyWindow(QWidget* parent, StudyRequest request, int threads)
    : QWidget(parent, Qt::Window), m_request(std::move(request)), m_threads(std::max(1, threads)), m_tally(m_request) {
    setWindowTitle(StudyWindowTitle(m_request));
    m_total = m_request.TotalTrials();
    // One slot per noise level and count, laid out level by level. The outer vector keeps this
    // size from here on; the worker grows just the inner ones.
    m_pointTrials.resize(m_request.Noise.size() * m_request.Counts.size());
    // Closing hides the window without deleting it, so its owner can still ask it for results
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Gives the plot the summary of a study without trials to paint before the first Poll.
    m_shown = m_tally.Summary();
    auto* layout = new QVBoxLayout(this);
    m_plot = new StudyPlot(this);
    layout->addWidget(m_plot, 1);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kSteps);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(QCoreApplication::translate("quorvane::Messages", "Cancel"), this);
    m_saveCsv = new QPushButton(QCoreApplication::translate("quorvane::Messages", "Save as &CSV..."), this);
    m_savePicture = new QPushButton(QCoreApplication::translate("quorvane::Messages", "Save &Picture..."), this);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(m_saveCsv);
    buttons->addWidget(m_savePicture);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &StudyWindow::Cancel);
    connect(m_saveCsv, &QPushButton::clicked, this, &StudyWindow::OnSaveCsv);
    connect(m_savePicture, &QPushButton::clicked, this, &StudyWindow::OnSavePicture);
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, &StudyWindow::Poll);
    // The file lies in the window's temporary folder and disappears with it, so rows outlast the
    // window when SaveCsv has copied them.
    m_csvPath = m_folder.filePath(QStringLiteral("study.csv"));
    resize(900, 800);
}

// The worker uses members of this object, and destroying a joinable std::thread ends the program,
// so it must be joined before any member goes.
StudyWindow::~StudyWindow() {
    Stop();
}

// Cancels and then blocks until the worker returns, which can take as long as the trials already
// under way. Does nothing when no worker was started or Poll has joined it.
void StudyWindow::Stop() {
    if (!m_worker.joinable()) return;
    m_cancel.store(true, std::memory_order_release);
    m_worker.join();
}

// The budget and the admitted thread count are worked out inside the job, on the worker, so an
// exception from either ends up in m_problem like one from a trial. The session gets the tally
// itself as well as the callback for finished trials.
void StudyWindow::Start() {
    StartWorker([this](const std::function<void(const TrialRows&)>& add) {
        StudyRunOptions options;
        options.BudgetBytes = MemoryBudgetFromEnvironment();
        options.Cancel = &m_cancel;
        const StudyThreadsAdmitted threads = AdmitStudyRun(m_request, m_threads, options.BudgetBytes);
        return RunStudySession(m_request, threads, options, m_tally, add);
    });
}

// The total becomes the shard's trial count, so progress and the test for a whole study measure
// against what the file should hold. The shard is also kept for the sidecar that SaveCsv writes.
void StudyWindow::StartFromFile(const QString& csvPath, const StudyShard& shard,
                                std::optional<std::string> rowDigests) {
    m_total = ShardTrialCount(m_request, shard);
    m_shard = shard;
    setWindowTitle(tr("%1 (from %2)").arg(StudyWindowTitle(m_request), QFileInfo(csvPath).fileName()));
    // Path, shard and digests are copied or moved into the job because it outlives this call; the
    // reader's pointer to the digests refers to the job's own copy.
    StartWorker([this, path = csvPath.toStdString(), shard,
                 digests = std::move(rowDigests)](const std::function<void(const TrialRows&)>& add) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw InputError("file " + Quote(path) + ": cannot be opened");
        StudyCsvReader reader(in, path, m_request, shard, digests ? &*digests : nullptr);
        while (!m_cancel.load(std::memory_order_acquire)) {
            const std::optional<TrialRows> trial = reader.Next();
            // The end of the rows counts as a whole study just when as many trials were read as
            // the shard has; a shorter file ends as a stopped one.
            if (!trial) return reader.Trials() == m_total;
            // Checked before the trial is added, so an exception here keeps it out of the curves,
            // the rows and the done count. Unlike Start, this job feeds the tally itself, and does
            // so before calling AddTrial.
            reader.CheckDigests();
            m_tally.Add(*trial);
            add(*trial);
        }
        return false;
    });
}

// Common start for both sources: the job calls the function it is given once per finished trial
// and returns true when the study is complete. If the row file cannot be prepared, the user is
// told and no worker or timer starts.
void StudyWindow::StartWorker(std::function<bool(const std::function<void(const TrialRows&)>&)> work) {
    // A worker stays joinable after its job ends until Poll or Stop joins it, so a second start is
    // ignored until then.
    if (m_worker.joinable()) return;
    try {
        m_rows = std::make_unique<AppendFile>(m_csvPath.toStdString());
        m_rows->KeepOnly(0);
        // The header must precede the rows: SaveCsv takes everything after the first line break as
        // rows when it computes their digests.
        m_rows->Append(StudyCsvHeader(m_request));
    } catch (const InputError& e) {
        m_rows.reset();
        ShowMessage(this, tr("The study cannot keep its rows: %1").arg(QString::fromStdString(e.what())));
        return;
    }
    m_saveCsv->setEnabled(false);
    m_cancelButton->setEnabled(true);
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    // An exception leaving a thread function would end the program, so it is turned into text here
    // for Poll to show. In that case whole stays false.
    m_worker = std::thread([this, work = std::move(work)] {
        bool whole = false;
        try {
            whole = work([this](const TrialRows& trial) { AddTrial(trial); });
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_problem = ProblemForWindow(e).toStdString();
        }
        // m_whole is a plain bool, so it is written before the release store to m_finished; a Poll
        // that sees the flag set also sees this value.
        m_whole = whole;
        m_finished.store(true, std::memory_order_release);
    });
    m_poll->start(kPollMs);
}

// On the worker: a finished trial's rows to the window's file, once the tally holds its figures for
// the summary, and each row to its point's trials, which a click on that point lists.
void StudyWindow::AddTrial(const TrialRows& trial) {
    m_rows->Append(StudyRowsCsv(trial, m_request.RandomPattern()));
    if (m_request.Trials > 0) {
        // Trials are numbered level by level. With 100 trials a level and two counts, trial 250
        // belongs to level 2, and its rows go to points 4 and 5.
        const std::size_t level = static_cast<std::size_t>(trial.Trial / m_request.Trials);
        const std::lock_guard<std::mutex> hold(m_trialsLock);
        for (std::size_t c = 0; c < trial.Rows.size() && c < m_request.Counts.size(); ++c) {
            const std::size_t point = level * m_request.Counts.size() + c;
            if (point < m_pointTrials.size()) m_pointTrials[point].push_back(PointTrialOf(trial.Rows[c]));
        }
    }
    // Raised last, with release order, so whoever reads this count with acquire also finds those
    // trials' rows in the point lists.
    m_done.fetch_add(1, std::memory_order_release);
}

// Returns at once and leaves the worker running; Poll notices when it has ended and does the
// closing work.
void StudyWindow::Cancel() {
    m_cancel.store(true, std::memory_order_release);
    m_cancelButton->setEnabled(false);
    m_status->setText(tr("Stopping: the trials already started finish..."));
}

StudySummary StudyWindow::Summary() const {
    return m_tally.Summary();
}

// A point's index is its level times the number of counts, plus the place of `known` in the
// request's own order of counts. An unknown level or count gives an empty list.
std::vector<PointTrial> StudyWindow::TrialsAt(std::size_t level, bool known) const {
    const auto c = std::find(m_request.Counts.begin(), m_request.Counts.end(), known);
    if (level >= m_request.Noise.size() || c == m_request.Counts.end()) return {};
    const std::size_t point = level * m_request.Counts.size() + static_cast<std::size_t>(c - m_request.Counts.begin());
    std::vector<PointTrial> trials;
    {
        // The lock covers just the copy; sorting happens after it is released, so the worker is
        // not held up by a long list.
        const std::lock_guard<std::mutex> hold(m_trialsLock);
        if (point < m_pointTrials.size()) trials = m_pointTrials[point];
    }
    return WorstFirst(std::move(trials));
}

std::optional<int64_t> StudyWindow::TrialAt(std::size_t level, bool known) const {
    const std::vector<PointTrial> trials = TrialsAt(level, known);
    if (trials.empty()) return std::nullopt;
    return trials.front().Trial;
}

// One list widget serves every point: it is made on first use and refilled for later ones.
StudyTrialList* StudyWindow::ShowTrialList(std::size_t level, bool known) {
    if (level >= m_request.Noise.size() ||
        std::find(m_request.Counts.begin(), m_request.Counts.end(), known) == m_request.Counts.end()) {
        return nullptr;
    }
    if (m_trialList.isNull()) {
        m_trialList = new StudyTrialList(this);
        connect(m_trialList, &StudyTrialList::ReplayAsked, this, [this](qint64 trial) {
            StudyTrialList* list = m_trialList;
            bool shown = false;
            // The count is read from the list before the replay begins, so it belongs to the point
            // whose row was chosen even if the list shows another point by the time the replay
            // returns.
            const QString problem = ReplayTrial(trial, list->Known(), &shown);
            // The list may have gone with this window while the replay ran.
            if (!m_trialList.isNull()) m_trialList->Replayed(trial, shown, problem);
            if (!problem.isEmpty()) ShowMessage(this, problem);
        });
    }
    m_trialList->ShowPoint(level, m_request.Noise[level], known, TrialsAt(level, known),
                           m_request.Recognize.has_value());
    m_trialList->show();
    m_trialList->raise();
    m_trialList->activateWindow();
    return m_trialList;
}

QWidget* StudyWindow::Plot() const {
    return m_plot;
}

std::optional<QPoint> StudyWindow::PointPosition(std::size_t level, bool known, StudyCurve curve) const {
    const auto c = std::find(m_request.Counts.begin(), m_request.Counts.end(), known);
    if (level >= m_request.Noise.size() || c == m_request.Counts.end()) return std::nullopt;
    const std::size_t entry = level * m_request.Counts.size() + static_cast<std::size_t>(c - m_request.Counts.begin());
    // Where the picture itself draws the point, from its logical frame to the plot's pixels.
    const std::optional<StudyPoint> p = StudyPointAt(m_shown, entry, curve);
    // A curve may have no point here, for instance while the summary has no figure to draw;
    // OnClick skips such points.
    if (!p) return std::nullopt;
    const auto [x, y] = StudyPixelOf(m_shown, p->X, p->Y, m_plot->width(), m_plot->height());
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

void StudyWindow::OnClick(QPoint at) {
    // Of points drawn at one place, the one drawn last (on top) is taken.
    std::optional<std::pair<std::size_t, bool>> best;
    // Distances are compared squared, so the limit starts at 900. An offset of 18 and 24 pixels
    // gives 324 + 576 = 900 and still counts, while 19 and 24 gives 937 and does not.
    int nearest = kClickReach * kClickReach;
    for (std::size_t level = 0; level < m_request.Noise.size(); ++level) {
        for (const bool known : m_request.Counts) {
            const auto nearer = [&](StudyCurve curve) {
                const std::optional<QPoint> p = PointPosition(level, known, curve);
                if (!p) return;
                const QPoint d = *p - at;
                // Accepting equal distances lets a later point replace an earlier one, which is
                // what makes the topmost win.
                if (const int r = d.x() * d.x() + d.y() * d.y(); r <= nearest) nearest = r, best = {level, known};
            };
            for (const StudyCurve curve : kStudyCurves) nearer(curve);
            for (const StudyCurve curve : kWordCurves) nearer(curve);
        }
    }
    if (!best) return;
    ShowTrialList(best->first, best->second);
}

QString StudyWindow::OpenTrial(std::size_t level, bool known) {
    const std::optional<int64_t> trial = TrialAt(level, known);
    if (!trial) return tr("No trial of this point has finished yet.");
    return ReplayTrial(*trial, known);
}

// Returns an empty string both when the trial was shown and when the replay was cancelled, so a
// caller that must tell them apart passes `shown`.
QString StudyWindow::ReplayTrial(int64_t trial, bool known, bool* shown) {
    if (shown != nullptr) *shown = false;
    // A second replay asked from inside the first (a double click while it works) waits for none.
    if (m_replaying) return tr("Another trial is being repeated; wait until it is shown.");
    TrialReplay replay{TrialRunRequest(m_request, trial, known), trial, known, this, {}, false};
    m_replaying = true;
    // The request lives on this stack frame, so the slot must be connected directly and must not
    // keep the pointer. The flag around the emit makes closeEvent refuse to close and a nested
    // replay return early.
    emit ReplayRequested(&replay);
    m_replaying = false;
    if (replay.Shown) emit TrialOpened(trial);
    if (shown != nullptr) *shown = replay.Shown;
    return replay.Problem;
}

void StudyWindow::RefreshTrialList(bool now) {
    // A hidden list can be skipped because ShowTrialList refills it before showing it again.
    if (m_trialList.isNull() || !m_trialList->isVisible()) return;
    // While the study works, at most every kListRefreshMs: each refill sorts the point's trials.
    if (!now && m_listRefreshed.isValid() && m_listRefreshed.elapsed() < kListRefreshMs) return;
    m_listRefreshed.start();
    const std::size_t level = m_trialList->Level();
    const bool known = m_trialList->Known();
    std::vector<PointTrial> trials = TrialsAt(level, known);
    // Trials are added to a point and not removed or changed, so an equal count means the same
    // trials and the table can be left alone.
    if (trials.size() == m_trialList->Trials().size()) return;
    m_trialList->ShowPoint(level, m_request.Noise[level], known, std::move(trials), m_request.Recognize.has_value());
}

// Each tick copies the shared state into the widgets; the part after the finished test runs once
// the worker's job is over.
void StudyWindow::Poll() {
    const int64_t total = m_total;
    const int64_t done = m_done.load(std::memory_order_acquire);
    const bool finished = m_finished.load(std::memory_order_acquire);
    m_shown = Summary();
    // Integer arithmetic in thousandths: 250 of 2000 trials gives 125. A study with no trials
    // shows a full bar instead of dividing by zero.
    m_bar->setValue(total > 0 ? static_cast<int>(kSteps * done / total) : kSteps);
    const double seconds = (QDateTime::currentMSecsSinceEpoch() - m_startMs) / 1000.0;
    QString left;
    if (done > 0 && done < total) {
        // Assumes the remaining trials take as long on average as those done: 60 of 200 trials in
        // 30 seconds leaves 30 * 140 / 60 = 70 seconds.
        left = tr(", about %1 s left").arg(std::ceil(seconds * double(total - done) / double(done)));
    }
    m_status->setText(tr("%1 of %2 trials%3").arg(done).arg(total).arg(left));
    m_plot->update();
    RefreshTrialList(false);
    emit ProgressMoved(done, total);
    if (!finished) return;
    m_poll->stop();
    // Joining makes Running() false, which SaveCsv requires, and guarantees that nothing appends
    // to the row file when it is closed below.
    if (m_worker.joinable()) m_worker.join();
    try {
        if (m_rows) m_rows->Close();
    } catch (const InputError& e) {
        std::lock_guard<std::mutex> hold(m_lock);
        // An earlier problem of the worker is kept, as it is the likelier cause of the stop; a
        // failed close is reported when there was none.
        if (m_problem.empty()) m_problem = e.what();
    }
    m_rows.reset();
    // Taken again because trials may have finished between the first summary and the reading of
    // the flag. The list is refilled without its delay for the same reason.
    m_shown = Summary();
    m_plot->update();
    RefreshTrialList(true);
    m_cancelButton->setEnabled(false);
    m_saveCsv->setEnabled(true);
    QString problem;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        problem = QString::fromStdString(m_problem);
    }
    m_status->setText(m_whole ? tr("%1 trials done.").arg(done)
                              : tr("Stopped: %1 of %2 trials done and kept.").arg(done).arg(total));
    // Emitted after the worker is joined and the file closed, so a slot can save the study
    // straight away.
    emit Finished(m_whole);
    if (!problem.isEmpty()) ShowMessage(this, tr("The study stopped: %1").arg(problem));
}

QString StudyWindow::SaveCsv(const QString& path) const {
    if (Running()) return tr("The rows can be saved once the study has finished or been cancelled.");
    QFile rows(m_csvPath);
    if (!rows.open(QIODevice::ReadOnly)) return tr("The study's rows cannot be read: %1").arg(rows.errorString());
    const std::string text = rows.readAll().toStdString();
    // Digests cover the rows without the header line. If the text ends with the header's line
    // break, the start equals the size and the rows are empty; if there is no line break, npos + 1
    // wraps to 0 and the whole text is used.
    const std::string digests = RowDigests(std::string_view(text).substr(std::min(text.size(), text.find('\n') + 1)));
    // The rows and the file that records them change together, or neither does.
    const std::string problem =
        WriteFilesAtomically({{StudySidecarPath(path.toStdString()), StudySidecarText(m_request, m_shard, digests)},
                              {path.toStdString(), text}});
    if (problem.empty()) return {};
    return tr("Cannot save the rows: %1").arg(QString::fromStdString(problem));
}

// Paints a fresh summary rather than the one on screen, so a picture saved while the study works
// can hold trials the plot does not show yet.
QString StudyWindow::SavePicture(const QString& path, QSize size) const {
    if (size.width() < 16 || size.height() < 16 || size.width() > 16384 || size.height() > 16384) {
        return tr("A picture must be 16 to 16384 pixels a side.");
    }
    const StudySummary summary = Summary();
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        SvgSurface svg(size.width(), size.height());
        PaintStudyCurves(svg, summary);
        const std::string text = svg.Document();
        return WriteFileForUser(path, text);
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return tr("Not enough memory for a picture of this size.");
    // A new QImage has uninitialised pixels, so the background must be filled before the curves
    // are painted.
    image.fill(Qt::white);
    {
        // The block ends the surface's life before the image is encoded, so no painting on it is
        // still open.
        QtSurface surface(&image);
        PaintStudyCurves(surface, summary);
    }
    // Encoding goes to memory first, so a failure there leaves a file already at the path
    // untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return tr("The picture could not be encoded as PNG.");
    return WriteFileForUser(path, bytes);
}

void StudyWindow::OnSaveCsv() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Save Study as CSV"), {}, tr("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (const QString problem = SaveCsv(path); !problem.isEmpty()) ShowMessage(this, problem);
}

void StudyWindow::OnSavePicture() {
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save Study Picture"), {}, tr("SVG drawing (*.svg);;PNG image (*.png)"));
    if (path.isEmpty()) return;
    // Uses the plot's size on screen, raised to 16 pixels a side where smaller, the least
    // SavePicture accepts.
    if (const QString problem = SavePicture(path, m_plot->size().expandedTo(QSize(16, 16))); !problem.isEmpty()) {
        ShowMessage(this, problem);
    }
}

void StudyWindow::closeEvent(QCloseEvent* event) {
    // A window repeating one of its trials is on the stack below this event: it stays until the
    // replay has ended (its progress dialog has Cancel).
    if (m_replaying) {
        event->ignore();
        return;
    }
    // A study still working is stopped first so nothing runs unseen.
    if (Running()) {
        Cancel();
        Stop();
        // The worker has ended by now, so this call runs Poll's final part at once: it stops the
        // timer, closes the row file and emits Finished before the window closes.
        Poll();
    }
    // The point's list belongs to this window and goes with it.
    if (!m_trialList.isNull()) m_trialList->close();
    event->accept();
}

}  // namespace quorvane
