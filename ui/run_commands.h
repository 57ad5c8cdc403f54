#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <cstdint>

#include "ui/paint/run_picture.h"

class QAction;
class QMenu;
class QWidget;

namespace quorvane {

class MainWindow;

/**
 * The File menu's commands on runs: repeat one from a seed, save its picture, and (as the commands
 * grow) keep and reopen experiments and bring one's own sequences. Each command has a plain
 * function that does the work from a path, so tests drive them without file dialogs; the menu
 * commands only ask for the path and show what went wrong.
 */
class RunCommands : public QObject {
    Q_OBJECT
public:
    explicit RunCommands(MainWindow* window);

    /** Adds the commands to `menu` (before its last item, Exit, when `before` is given). */
    void AddTo(QMenu* menu, QAction* before);

    /** Seeds the program's generator for the next run. */
    void SetNextSeed(uint32_t seed);

    /**
     * Writes the shown run's picture to `path` as PNG or SVG (by its suffix), `size` pixels, through
     * a temporary file renamed into place. Returns an empty string, or the message to show.
     */
    QString SavePicture(const QString& path, PictureContent content, QSize size) const;

    /** The size a saved picture has unless the user picks another: the panes' own. */
    QSize DefaultPictureSize(PictureContent content) const;

    void OnRunWithSeed();
    void OnSavePicture();

private:
    QString AskSavePath(const QString& title, const QString& filters);
    void Remember(const QString& path);

    MainWindow* m_window;
    QString m_lastFolder;
};

}  // namespace quorvane
