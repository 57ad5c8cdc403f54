#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/alphabet.h"

class QAction;
class QMenu;
class QWidget;

namespace quorvane {

class ProgramState;
class ResultsPane;

/**
 * The File menu's commands on the letters patterns are spelled in: bring one's own from a file,
 * go back to the standard ones, save the set in use, and cut a new letter from the Observable
 * plot. As RunCommands does, each has a plain function working from a path, so tests drive them
 * without file dialogs; the menu commands only ask for the path and show what went wrong.
 */
class LetterCommands : public QObject {
    Q_OBJECT
public:
    LetterCommands(QWidget* window, ProgramState& state);

    /** Adds the commands to `menu` (before `before` when it is given). */
    void AddTo(QMenu* menu, QAction* before);

    /**
     * Reads a letter file off the window's thread and makes its letters the ones in use
     * (UseLetters). On a refusal nothing changes and the message is returned.
     */
    QString OpenLetters(const QString& path);
    /** The 21 built-in letters again, as the program starts with them. */
    void UseStandardLetters();
    /** Writes the letters in use as a letter file; an empty string, or the message to show. */
    QString SaveLetters(const QString& path) const;
    /**
     * Samples first..last (0-based, inclusive) of the shown run's Observable become a new letter:
     * added to one's own letters, whose length it must have, or a set of its own while the
     * standard letters are in use, once the user agrees to set those aside. A selection of
     * zeros is refused. Words typed in one's own letters stay, as their letters do. An empty
     * string (also when the user declines), or the message to show.
     */
    QString MakeLetterFromSelection(int64_t first, int64_t last);
    /** Answers the commands' yes-or-no questions instead of a message box (for tests). */
    void SetConfirm(std::function<bool(const QString&)> confirm) { m_confirm = std::move(confirm); }

    /** Makes `alphabet` the letters in use (see quorvane::UseLetters). */
    void UseLetters(std::unique_ptr<Alphabet> alphabet);

    void OnOpenLetters();
    void OnStandardLetters();
    void OnSaveLetters();
    void OnMakeLetter();

    /** The results pane, whose Shift+drag selection Make Letter from Selection takes. */
    void Attach(ResultsPane* results) { m_results = results; }

private:
    bool Confirm(const QString& question) const;

    QWidget* m_window;
    std::function<bool(const QString&)> m_confirm;
    ProgramState& m_state;
    ResultsPane* m_results = nullptr;
};

}  // namespace quorvane
