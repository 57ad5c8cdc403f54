#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include "ui/paint/run_picture.h"

namespace quorvane {

class CommandContext;
class ProgramState;
class ResultsPane;
class SummaryPane;

/** File > Save Picture and Export Estimation: the shown run written for other programs. */
class ExportCommands : public QObject {
    Q_OBJECT
public:
    ExportCommands(CommandContext& context, QObject* parent);

    /** The panes whose sizes a saved picture takes; once they exist. */
    void Attach(ResultsPane* results, SummaryPane* summary);

    /**
     * Writes the shown run's picture to `path` as PNG or SVG (by its suffix), `size` pixels, through
     * a temporary file renamed into place. Returns an empty string, or the message to show.
     */
    QString SavePicture(const QString& path, PictureContent content, QSize size) const;

    /** The size a saved picture has unless the user picks another: the panes' own. */
    QSize DefaultPictureSize(PictureContent content) const;

    /** Writes the shown estimation as CSV (fragment, position, series). */
    QString ExportEstimation(const QString& path) const;

    void OnSavePicture();
    void OnExportEstimation();

private:
    CommandContext& m_context;
    QWidget* m_window;
    ProgramState& m_state;
    ResultsPane* m_results = nullptr;
    SummaryPane* m_summary = nullptr;
};

}  // namespace quorvane
