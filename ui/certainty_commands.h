#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace quorvane {

class CommandContext;
class ProgramState;

/** View > Certainty Strip's work on the run on show: its certainty worked out, or put away. */
class CertaintyCommands : public QObject {
    Q_OBJECT
public:
    CertaintyCommands(CommandContext& context, QObject* parent);

    /**
     * Works out the shown run's certainty off the window's thread (WorkWithProgress), priced first,
     * and shows the run with it in its place; one that does not fit is shown with its note instead.
     * A cancel changes nothing; the message to show, or an empty string.
     */
    QString CertifyShownRun();
    /** Shows the shown run without its certainty (or its note), in its place. */
    void DropShownCertainty();

private:
    CommandContext& m_context;
    QWidget* m_window;
    ProgramState& m_state;
};

}  // namespace quorvane
