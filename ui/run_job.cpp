#include "ui/run_job.h"

#include <QCoreApplication>
#include <sstream>
#include <utility>

#include "run/admission.h"
#include "run/completed_run.h"
#include "ui/problem_for_window.h"
#include "ui/work_with_progress.h"

namespace quorvane {

RunJob::RunJob(const SeriesTask& task, const Dictionary& dictionary, const Lcg& rng, bool knownCount,
               int32_t noiseLevel, std::string paramsChoice, CertaintyChoice certainty,
               std::optional<OpenWord> recognize, SignalModel model)
    : m_task(CopySettings(task)),
      m_dictionary(dictionary),
      m_rng(rng),
      m_known(knownCount),
      m_noise(noiseLevel),
      m_params(std::move(paramsChoice)),
      m_certaintyChoice(certainty),
      m_recognize(std::move(recognize)),
      m_model(std::move(model)) {}

RunOutcome RunJob::Execute(QWidget* parent) {
    WorkWithProgress(
        parent, QCoreApplication::translate("quorvane::Messages", "Dividing the sequence..."), m_progress, [this] {
            std::ostringstream diag;
            try {
                const uint64_t budget = MemoryBudgetFromEnvironment();
                // The run's own copy of the letters takes the variants; the program's keep their shapes.
                ApplySignalModel(m_task, m_model);
                m_outcome = RunExperiment(m_task, m_dictionary, m_rng, m_known, m_noise, m_params, diag, budget,
                                          &m_progress, m_recognize ? &*m_recognize : nullptr);
                if (m_outcome.Status == RunStatus::Completed) {
                    // The record takes the sequences; the task keeps the settings to hand back.
                    SeriesTask settings = CopySettings(m_task);
                    std::shared_ptr<CompletedRun> record =
                        RecordCompletedRun(std::move(m_task), m_outcome, m_known, m_params);
                    m_task = std::move(settings);
                    record->Model = m_model;
                    record->Recognize = m_recognize;
                    KeepCertainty(*record, CertaintyToShow(record->Task, m_known, m_outcome.Cost, m_certaintyChoice,
                                                           budget, &m_progress, std::nullopt, ReadWordOf(*record)));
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
