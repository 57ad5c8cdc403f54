#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/certainty_commands.h"
#include "ui/command_context.h"
#include "ui/experiment_commands.h"
#include "ui/export_commands.h"
#include "ui/sequence_commands.h"
#include "ui/study_commands.h"

class QAction;
class QMenu;
class QString;
class QWidget;

namespace quorvane {

class ProgramState;
class ResultsPane;
class SummaryPane;

/**
 * The File menu's commands on runs, by group: repeat one from a seed (here), save its picture or
 * its estimation (Exports), keep and reopen experiments (Experiments), bring one's own sequences
 * (Sequences), run and reopen studies and repeat their trials (Studies), and the certainty of the
 * run on show (Certainty). Each command has a plain function that does the work from a path, so
 * tests drive them without file dialogs; the menu commands only ask for the path and show what
 * went wrong. One piece of work runs off the window's thread at a time, whichever group started it.
 */
class RunCommands : public QObject {
    Q_OBJECT
public:
    /** Commands of `window` (the parent of their dialogs) on the program's `state`. */
    RunCommands(QWidget* window, ProgramState& state);

    /** The panes whose sizes a saved picture takes, and whose view Create's divide-again reads; once they exist. */
    void Attach(ResultsPane* results, SummaryPane* summary);

    /** Adds the commands to `menu` (before its last item, Exit, when `before` is given). */
    void AddTo(QMenu* menu, QAction* before);

    /** Seeds the program's generator for the next run. */
    void SetNextSeed(uint32_t seed);
    void OnRunWithSeed();

    /** True while a command's work (an Open, a Save, a study's trial repeated) goes on off the window's thread. */
    bool Busy() const { return m_context.Busy(); }
    /** Asks the work under way to stop; it then changes nothing and returns no message. */
    void CancelWork() { m_context.CancelWork(); }

    ExportCommands& Exports() const { return *m_exports; }
    ExperimentCommands& Experiments() const { return *m_experiments; }
    SequenceCommands& Sequences() const { return *m_sequences; }
    StudyCommands& Studies() const { return *m_studies; }
    CertaintyCommands& Certainty() const { return *m_certainty; }

private:
    /** File items that need a run are enabled only with one on show, and none while work runs. */
    void UpdateActions(bool running);

    QWidget* m_window;
    ProgramState& m_state;
    CommandContext m_context;
    ExportCommands* m_exports;
    ExperimentCommands* m_experiments;
    SequenceCommands* m_sequences;
    StudyCommands* m_studies;
    CertaintyCommands* m_certainty;
    std::vector<QAction*> m_actions;
    std::vector<QAction*> m_needRun;
};

}  // namespace quorvane
