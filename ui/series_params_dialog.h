#pragma once

#include <QDialog>
#include <cstdint>

#include "core/series_task.h"
#include "ui/template_builder.h"

namespace quorvane {

/**
 * "Series Parametres": shows the task's five series bounds and replaces them with the user's own
 * when they pass the chain of checks. Opening with a preset length applies that preset to the task
 * first, so the dialog shows what the next run would use; that stays applied even on Cancel.
 * On acceptance the five values go into the task and `standardPreset` (the panel holder's flag,
 * passed by reference so the dialog can be driven without the frame) becomes 0. Nothing else of the
 * task changes: N and the fragment counts are derived anew by the next run.
 */
class SeriesParamsDialog : public QDialog {
    Q_OBJECT

public:
    /** `presetN` is 200, 600 or 1200 for a preset, 0 to show the task's current values. */
    SeriesParamsDialog(SeriesTask& task, int32_t presetN, int32_t& standardPreset, QWidget* parent = nullptr);

    /** The values shown on opening and, after a complete exchange, the ones read back. */
    int32_t AMid = 0;
    int32_t BMid = 0;
    int32_t BMax = 0;
    int32_t TMin = 0;
    int32_t TMax = 0;

    /** The control with template id `id` (1013, 1019..1022, 1, 2); nullptr for any other. */
    QWidget* Control(int id) const { return m_controls.Get(id); }

    /**
     * Keeps "B" as shown: the bounds are for a sequence whose length is given (a file's), where B
     * is always its length less the letters'. `why` is the field's tooltip.
     */
    void KeepBMax(const QString& why);

    /** Ok or Enter: exchange, check, store; a refusal shows its message and keeps the dialog open. */
    void accept() override;

private:
    /** Reads the five fields; false after the first refusal, which has been shown. */
    bool ExchangeFields();

    SeriesTask& m_task;
    int32_t& m_standardPreset;
    ControlMap m_controls;
};

}  // namespace quorvane
