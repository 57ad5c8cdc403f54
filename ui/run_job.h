#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "algorithms/division_progress.h"
#include "core/dictionary.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "run/completed_run.h"
#include "run/experiment.h"
#include "run/priced_certainty.h"
#include "run/signal_model.h"

class QString;
class QWidget;

namespace quorvane {

/**
 * One "Create" worked off the window's thread. The run works on copies of the task's settings (never
 * its sequences), the Dictionary and the generator, so the panes go on painting what they had, and a
 * cancelled run leaves the originals exactly as they were. A completed run's record is made on the
 * worker, taking the run's sequences over, so nothing of the run's length is copied on the window's
 * thread. Only a run that ended on its own (completed or stopped) hands its settings back, on the
 * window's thread, in one step. A completed run that `certainty` wants
 * for its length gets its certainty on the worker too, priced first (PricedCertainty); cancelling it
 * cancels the run.
 */
class RunJob {
public:
    /** With `recognize`, word 1 is the truth the run renders and the division reads the word itself. */
    RunJob(const SeriesTask& task, const Dictionary& dictionary, const Lcg& rng, bool knownCount, int32_t noiseLevel,
           std::string paramsChoice, CertaintyChoice certainty = CertaintyChoice::Never,
           std::optional<OpenWord> recognize = std::nullopt, SignalModel model = {});

    /**
     * Runs to its end while the window's events go on; after about half a second a progress dialog
     * over `parent` shows the division's layers and offers Cancel. Returns the outcome; Cancelled when
     * Cancel() was called or the dialog's Cancel pressed.
     */
    RunOutcome Execute(QWidget* parent);

    /** Asks the run to stop soon; safe from any event handler while Execute runs. */
    void Cancel() { m_progress.RequestCancel(); }

    /**
     * Gives the run's settings (geometry, pattern, noise level), Dictionary and generator back to the
     * program's; only after it ended on its own. The program's task keeps no sequences: the record has them.
     */
    void HandBack(SeriesTask& task, Dictionary& dictionary, Lcg& rng);

    /** The completed run's record, made on the worker; nullptr unless the run completed. */
    const std::shared_ptr<const CompletedRun>& Record() const { return m_record; }

private:
    SeriesTask m_task;
    Dictionary m_dictionary;
    Lcg m_rng;
    bool m_known;
    int32_t m_noise;
    std::string m_params;
    CertaintyChoice m_certaintyChoice;
    std::optional<OpenWord> m_recognize;
    SignalModel m_model;
    DivisionProgress m_progress;
    RunOutcome m_outcome;
    std::shared_ptr<const CompletedRun> m_record;
};

}  // namespace quorvane
