#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QWidget;

namespace quorvane {

class CommandContext;
class ProgramState;
class StudyWindow;
struct StudyDefaults;
struct StudyRequest;
struct TrialReplay;

inline constexpr const char* kMsgStudyReplaying = QT_TRANSLATE_NOOP(
    "quorvane::Messages",
    "A trial of the open study is being repeated; start the new study once it has been shown or cancelled.");

/**
 * File > Study and Open Study: each study in a window of its own, and a study's trial repeated and
 * shown in the main window when its window asks.
 */
class StudyCommands : public QObject {
    Q_OBJECT
public:
    StudyCommands(CommandContext& context, QObject* parent);

    /** What the study dialog starts from: word 1 of the Dictionary, the panel's settings, the task's bounds. */
    StudyDefaults CurrentStudyDefaults() const;
    /**
     * Opens a study window of its own (earlier studies' windows stay, with their results) and
     * starts `request` on `threads` workers; nullptr, and nothing started, while a study window
     * repeats one of its trials.
     */
    StudyWindow* StartStudy(const StudyRequest& request, int threads);
    /**
     * Opens a window on a study kept in `csvPath` (from a study window or `quorvane-cli study` or
     * `merge`), its study read from the sidecar file beside it; an empty string, or the message.
     */
    QString OpenStudy(const QString& csvPath);
    /** The study window last opened and still open; nullptr when there is none. */
    StudyWindow* Study() const;
    /**
     * Repeats a study's trial off the window's thread (WorkWithProgress) and shows it, as a study
     * window asks (StudyWindow::ReplayRequested); a cancel shows nothing.
     */
    void ReplayTrial(TrialReplay* replay);

    void OnStudy();
    void OnOpenStudy();

private:
    /** Shows `study` and keeps it among the open study windows; it is deleted when closed. */
    void Keep(StudyWindow* study);

    CommandContext& m_context;
    QWidget* m_window;
    ProgramState& m_state;
    std::vector<QPointer<StudyWindow>> m_studies;
};

}  // namespace quorvane
