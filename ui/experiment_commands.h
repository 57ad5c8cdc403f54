#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace quorvane {

class CommandContext;
class ProgramState;

/** File > Save Experiment and Open Experiment: a generated run kept in a file and shown again. */
class ExperimentCommands : public QObject {
    Q_OBJECT
public:
    ExperimentCommands(CommandContext& context, QObject* parent);

    /**
     * Writes the shown run as an experiment document, off the window's thread with progress and
     * Cancel (see WorkWithProgress); an empty string, or the message to show. A cancel writes nothing
     * unless the file was already being written.
     */
    QString SaveExperiment(const QString& path);
    /**
     * Shows a saved experiment from its stored data, read off the window's thread with progress and
     * Cancel, and makes Create repeat it: its pattern becomes the Dictionary's word, its settings go
     * back on the panel (its own bounds into the task) and its seed becomes the generator's state.
     * On a refusal or a cancel nothing changes; the message (empty after a cancel) is returned.
     */
    QString OpenExperiment(const QString& path);

    void OnSaveExperiment();
    void OnOpenExperiment();

private:
    CommandContext& m_context;
    QWidget* m_window;
    ProgramState& m_state;
};

}  // namespace quorvane
