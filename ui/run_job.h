#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "algorithms/division_progress.h"
#include "core/dictionary.h"
#include "core/lcg.h"
#include "core/series_task.h"
#include "run/experiment.h"

class QWidget;

namespace quorvane {

/**
 * One "Create" worked off the window's thread. The run works on copies of the task, the Dictionary
 * and the generator, so the panes go on painting what they had, and a cancelled run leaves the
 * originals exactly as they were. Only a run that ended on its own (completed or stopped) hands its
 * copies back, on the window's thread, in one step.
 */
class RunJob {
public:
    RunJob(const SeriesTask& task, const Dictionary& dictionary, const Lcg& rng, bool knownCount, int32_t noiseLevel,
           std::string paramsChoice);
    ~RunJob();

    /**
     * Runs to its end while the window's events go on; after about half a second a progress dialog
     * over `parent` shows the division's layers and offers Cancel. Returns the outcome; Cancelled when
     * Cancel() was called or the dialog's Cancel pressed.
     */
    RunOutcome Execute(QWidget* parent);

    /** Asks the run to stop soon; safe from any event handler while Execute runs. */
    void Cancel() { m_progress.RequestCancel(); }

    /** Gives the run's task, Dictionary and generator back to the program's; only after it ended on its own. */
    void HandBack(SeriesTask& task, Dictionary& dictionary, Lcg& rng);

private:
    SeriesTask m_task;
    Dictionary m_dictionary;
    Lcg m_rng;
    bool m_known;
    int32_t m_noise;
    std::string m_params;
    DivisionProgress m_progress;
    RunOutcome m_outcome;
    std::atomic<bool> m_done{false};
    std::thread m_worker;
};

}  // namespace quorvane
