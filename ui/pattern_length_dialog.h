#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>

#include "core/series_task.h"
#include "ui/template_builder.h"

namespace quorvane {

/**
 * "Number of series": asks for the length of a random pattern, a whole number from 1 to
 * `LengthLimit`. Acceptance puts it into the task's RandomPatternLength; Escape or the close box leave
 * RandomPatternLength as it was. The dialog has no Cancel button.
 */
class PatternLengthDialog : public QDialog {
    Q_OBJECT

public:
    PatternLengthDialog(SeriesTask& task, int32_t lengthLimit, QWidget* parent = nullptr);

    /** 1 on opening; the accepted length afterwards. */
    int32_t ChosenLength = 1;
    /** "Длина образца должна быть не больше N." with N = LengthLimit, shown read-only. */
    QString Prompt;
    int32_t LengthLimit = 0;

    /** The control with template id `id` (1, 1039, 1041); nullptr for any other. */
    QWidget* Control(int id) const { return m_controls.Get(id); }

    /** OK or Enter: a refused entry shows the standard message and keeps the dialog open. */
    void accept() override;

private:
    SeriesTask& m_task;
    ControlMap m_controls;
};

}  // namespace quorvane
