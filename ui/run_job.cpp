#include "ui/run_job.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <sstream>
#include <thread>
#include <utility>

#include "run/admission.h"
#include "run/completed_run.h"
#include "ui/shown_problem.h"

namespace quorvane {
namespace {

// Work shorter than this finishes without any dialog flashing up.
constexpr int kDialogDelayMs = 500;
constexpr int kPollMs = 20;
constexpr int kSteps = 1000;

}  // namespace

RunJob::RunJob(const SeriesTask& task, const Dictionary& dictionary, const Lcg& rng, bool knownCount,
               int32_t noiseLevel, std::string paramsChoice, CertaintyChoice certainty,
               std::optional<OpenWord> recognize)
    : m_task(CopySettings(task)),
      m_dictionary(dictionary),
      m_rng(rng),
      m_known(knownCount),
      m_noise(noiseLevel),
      m_params(std::move(paramsChoice)),
      m_certaintyChoice(certainty),
      m_recognize(std::move(recognize)) {}

void WorkWithProgress(QWidget* parent, const QString& label, DivisionProgress& progress,
                      const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true, std::memory_order_release);
    });
    {
        QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, kSteps, parent);
        dialog.setWindowTitle(QStringLiteral("quorvane"));
        // Not modal: the toolkit drops a close request from the window manager to a window that a
        // modal one blocks, and the user's close must be heard (it cancels the work). The callers
        // disable the window's inputs meanwhile instead.
        dialog.setWindowModality(Qt::NonModal);
        dialog.setMinimumDuration(kDialogDelayMs);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setValue(0);
        QObject::connect(&dialog, &QProgressDialog::canceled, [&progress] { progress.RequestCancel(); });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done.load(std::memory_order_acquire)) {
                loop.quit();
                return;
            }
            const int64_t total = progress.Total.load(std::memory_order_relaxed);
            const int64_t stepsDone = progress.Done.load(std::memory_order_relaxed);
            // Before the division reports its steps, the work before it is under way: show a sliver.
            const int value = total > 0 ? static_cast<int>(1 + (kSteps - 2) * stepsDone / total) : 1;
            if (!dialog.wasCanceled()) dialog.setValue(value);
        });
        poll.start(kPollMs);
        if (!done.load(std::memory_order_acquire)) loop.exec();
    }
    worker.join();
}

RunOutcome RunJob::Execute(QWidget* parent) {
    WorkWithProgress(parent, QStringLiteral("Dividing the sequence..."), m_progress, [this] {
        std::ostringstream diag;
        try {
            const uint64_t budget = MemoryBudgetFromEnvironment();
            m_outcome = RunExperiment(m_task, m_dictionary, m_rng, m_known, m_noise, m_params, diag, budget,
                                      &m_progress, m_recognize ? &*m_recognize : nullptr);
            if (m_outcome.Status == RunStatus::Completed) {
                // The record takes the sequences; the task keeps the settings to hand back.
                SeriesTask settings = CopySettings(m_task);
                std::shared_ptr<CompletedRun> record =
                    RecordCompletedRun(std::move(m_task), m_outcome, m_known, m_params);
                m_task = std::move(settings);
                // The certainty the window shows is the given word's; a word read has its own.
                if (!m_recognize && WantsCertainty(m_certaintyChoice, record->Task.N)) {
                    ShownCertaintyResult certainty =
                        ShownCertainty(record->Task, m_known, m_outcome.Cost, budget, &m_progress);
                    record->Certainty = std::move(certainty.Figures);
                    record->CertaintyNote = std::move(certainty.Note);
                }
                m_record = std::move(record);
            }
        } catch (const std::exception& e) {
            m_outcome.Status = RunStatus::Stopped;
            m_outcome.Message = ProblemForWindow(e).toStdString();
        }
    });
    if (m_progress.CancelRequested()) m_outcome.Status = RunStatus::Cancelled;
    return m_outcome;
}

void RunJob::HandBack(SeriesTask& task, Dictionary& dictionary, Lcg& rng) {
    // The alphabet never changes in a run: the program's stays where the panes read it.
    std::unique_ptr<Alphabet> alphabet = std::move(task.Alphabet);
    // A stopped run may have left sequences of its own behind: only its settings are kept.
    task = CopySettings(m_task);
    task.Alphabet = std::move(alphabet);
    dictionary = m_dictionary;
    rng.Seed(m_rng.State());
}

}  // namespace quorvane
