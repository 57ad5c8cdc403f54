#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run/run_request.h"
#include "study/study_request.h"
#include "study/study_runner.h"
#include "study/study_session.h"
#include "study/study_summary.h"
#include "ui/paint/study_picture.h"
#include "ui/study_trial_list.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quorvane {

class AppendFile;
class StudyPlot;
struct DivisionProgress;

/** "Study: ..." with what sets the study apart: parameters, pattern, noise levels, counts, trials, seed. */
QString StudyWindowTitle(const StudyRequest& request);

/**
 * A study window's request to repeat one of its trials and show it in the results view. Whoever
 * answers ReplayRequested runs it before returning and fills in Problem (the message to show;
 * empty when it was shown or cancelled) and Shown.
 */
struct TrialReplay {
    RunRequest Run;
    int64_t Trial = 0;
    bool Known = false;
    /** The window a progress dialog of the replay stands over. */
    QWidget* Parent = nullptr;
    QString Problem;
    bool Shown = false;
};

/**
 * One study, worked off the window's thread: the curves drawn as they fill in, the progress with the
 * time left, Cancel (the trials already finished are kept), saving the rows, SVG and PNG, and a click
 * on a point opening the list of that point's trials, any of which is repeated in the main window's
 * results view. The worker only
 * hands finished trials to an aggregator under a lock and writes their rows to a file of its own;
 * the widgets are touched on the window's thread alone, by a polling timer.
 */
class StudyWindow : public QWidget {
    Q_OBJECT
public:
    StudyWindow(QWidget* parent, StudyRequest request, int threads);
    ~StudyWindow() override;

    /** Starts the worker; the window's events go on meanwhile. */
    void Start();
    /**
     * Shows a study kept in a file instead of running one: the worker reads the rows of `csvPath`
     * (shard `shard` of the window's study, as its sidecar file names them) as if its trials had
     * just finished, so the curves, the rows and the clicks on points come back as they were.
     */
    void StartFromFile(const QString& csvPath, const StudyShard& shard, std::optional<std::string> rowDigests);
    /** Asks the study to stop: no trial starts after it, those started finish and are kept. */
    void Cancel();
    bool Running() const { return m_worker.joinable(); }
    /** True after a study that ran every trial. */
    bool Whole() const { return m_whole; }

    const StudyRequest& Request() const { return m_request; }
    int64_t TrialsDone() const { return m_done.load(std::memory_order_acquire); }
    /** The figures of the trials finished so far. */
    StudySummary Summary() const;
    /**
     * The finished trials of the point of noise level index `level` and count `known`, worst first
     * (WorseTrial: a stopped run, then the lowest recall, fewest exact, largest cost gap).
     */
    std::vector<PointTrial> TrialsAt(std::size_t level, bool known) const;
    /** The first of TrialsAt, the one OpenTrial repeats; absent before any finished. */
    std::optional<int64_t> TrialAt(std::size_t level, bool known) const;
    /**
     * Opens (or brings forward) the list of the point's trials, as a click on the point does; a
     * double click on one of its rows repeats that trial. Null for a point the study does not have.
     */
    StudyTrialList* ShowTrialList(std::size_t level, bool known);
    /** The trial list a click opened; null before any. */
    StudyTrialList* TrialList() const { return m_trialList; }
    /** Where, in the plot widget, the point of `level` and `known` on `curve` is drawn; absent if not drawn. */
    std::optional<QPoint> PointPosition(std::size_t level, bool known, StudyCurve curve) const;
    QWidget* Plot() const;

    /**
     * Asks for the trial of the point to be repeated and shown in the results view (ReplayRequested);
     * an empty string, or the message. Closing the main window meanwhile cancels the replay, shows
     * nothing, and closes the window once the replay has stopped.
     */
    QString OpenTrial(std::size_t level, bool known);
    /** The same for trial `trial` of the study with count `known`; `shown` tells whether it was shown. */
    QString ReplayTrial(int64_t trial, bool known, bool* shown = nullptr);
    /**
     * True while OpenTrial waits for its replay. This window and the main one stay in place until it
     * returns: the main window's close waits for it, and no new study replaces this one meanwhile.
     */
    bool Replaying() const { return m_replaying; }
    /**
     * Writes the finished trials' rows as CSV, and beside it the sidecar file naming the study
     * (FILE.study.json), so File > Open Study and `quorvane-cli merge` read it back; only when the
     * study is not working.
     */
    QString SaveCsv(const QString& path) const;
    /** Writes the curves as SVG or (any other suffix) PNG, `size` pixels. */
    QString SavePicture(const QString& path, QSize size) const;

signals:
    void ProgressMoved(qint64 done, qint64 total);
    void Finished(bool whole);
    void TrialOpened(qint64 trial);
    /** A trial is to be repeated and shown; answered before the emit returns. */
    void ReplayRequested(quorvane::TrialReplay* replay);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class StudyPlot;
    void Poll();
    /**
     * The open trial list, filled again when its point has finished trials it does not show yet:
     * `now`, or when it was last filled long enough ago.
     */
    void RefreshTrialList(bool now);
    void Stop();
    void OnClick(QPoint at);
    void OnSaveCsv();
    void OnSavePicture();

    bool m_replaying = false;
    void StartWorker(std::function<bool(const std::function<void(const TrialRows&)>&)> work);
    void AddTrial(const TrialRows& trial);

    const StudyRequest m_request;
    const int m_threads;
    int64_t m_total = 0;  // the trials the window expects: the study's, or its shard's
    StudyShard m_shard;   // the whole study, or the shard a file opened held

    // Shared with the worker.
    mutable std::mutex m_lock;  // the worker's problem
    StudyTally m_tally;         // the summary
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int64_t> m_done{0};
    std::string m_problem;                               // an exception of the worker, read after it ended
    std::unique_ptr<AppendFile> m_rows;                  // the rows as trials finish, in a file of the window's own
    mutable std::mutex m_trialsLock;                     // the points' trials
    std::vector<std::vector<PointTrial>> m_pointTrials;  // per level and count, as the summary lists them

    std::thread m_worker;
    bool m_whole = false;
    QTemporaryDir m_folder;
    QString m_csvPath;
    StudySummary m_shown;
    int64_t m_startMs = 0;

    StudyPlot* m_plot;
    QProgressBar* m_bar;
    QLabel* m_status;
    QPushButton* m_cancelButton;
    QPushButton* m_saveCsv;
    QPushButton* m_savePicture;
    QTimer* m_poll;
    QPointer<StudyTrialList> m_trialList;
    QElapsedTimer m_listRefreshed;
};

}  // namespace quorvane
