#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "algorithms/division_progress.h"

class QWidget;

namespace quorvane {

class ProgramState;
struct CompletedRun;
struct RunRequest;

inline constexpr const char* kMsgNoRun =
    QT_TRANSLATE_NOOP("quorvane::Messages", "There is no completed run to save yet.");

/**
 * What every group of the File menu's commands shares: the window their dialogs sit over, the
 * program's state, the one piece of work that may run off the window's thread at a time, the
 * folder the file dialogs start in, and the way a run shown becomes the run Create repeats.
 */
class CommandContext {
public:
    CommandContext(QWidget* window, ProgramState& state);

    QWidget* Window() const { return m_window; }
    ProgramState& State() const { return m_state; }

    /** True while a command's work (an Open, a Save, a study's trial repeated) goes on off the window's thread. */
    bool Busy() const { return m_work != nullptr; }
    /** Asks the work under way to stop; it then changes nothing and returns no message. */
    void CancelWork();
    /**
     * Runs `work` off the window's thread (WorkWithProgress, its dialog over `parent`) with the
     * window's inputs disabled. False when it was cancelled, or the window was asked to close
     * meanwhile (it then closes once the work has stopped): there is nothing to show.
     */
    bool WorkOffThread(QWidget* parent, const QString& label, const std::function<void(DivisionProgress&)>& work);

    /** A file dialog's path, starting in the folder last used and remembering the one chosen; empty on Cancel. */
    QString AskSavePath(const QString& title, const QString& filters);
    QString AskOpenPath(const QString& title, const QString& filters);

    /**
     * Makes Create repeat `shown`: its pattern becomes the Dictionary's one word as if typed, its
     * noise, parameter choice and count go on the panel, its own bounds into the task (with
     * "Another"), and with `withSeed` its seed becomes the generator's state.
     */
    void TakeOver(const RunRequest& shown, bool withSeed);
    void Show(std::shared_ptr<const CompletedRun> run);

private:
    void Remember(const QString& path);

    QWidget* m_window;
    ProgramState& m_state;
    DivisionProgress* m_work = nullptr;
    QString m_lastFolder;
};

}  // namespace quorvane
