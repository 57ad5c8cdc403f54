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

/**
 * The greatest pattern length Random Pattern offers. With `standardPreset` 1 and one of the three
 * preset texts: that preset's greatest number of fragments, 5, 15 or 30. Otherwise, the user's own
 * parameters and also a set flag with any other text (such as "Another", which everywhere else
 * means the task's own bounds): (BMax - AMin) / TMin of `task`, truncated toward zero, computed in
 * 64 bits and saturated to 32; 0 when TMin <= 0. The result is capped at 99, the most letters a
 * Dictionary word holds; a result below 1 is returned as it is, for the caller to handle.
 */
int32_t RandomPatternMaxLength(int32_t standardPreset, const std::string& paramsChoice, const SeriesTask& task);

}  // namespace quorvane
