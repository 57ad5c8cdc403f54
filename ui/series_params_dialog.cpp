#include "ui/series_params_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "algorithms/params_check.h"
#include "run/admission.h"
#include "ui/messages.h"

namespace quorvane {

SeriesParamsDialog::SeriesParamsDialog(SeriesTask& task, int32_t presetN, int32_t& standardPreset, QWidget* parent)
    : QDialog(parent), m_task(task), m_standardPreset(standardPreset) {
    const DialogTemplate& t = ParamsTemplate();
    setWindowTitle(TemplateText(t.Caption));
    setModal(true);
    m_controls = BuildDialog(this, t);
    if (auto* ok = qobject_cast<QPushButton*>(m_controls.Get(kIdOk))) {
        connect(ok, &QPushButton::clicked, this, &SeriesParamsDialog::accept);
    }
    if (auto* cancel = qobject_cast<QPushButton*>(m_controls.Get(kIdCancel))) {
        connect(cancel, &QPushButton::clicked, this, &SeriesParamsDialog::reject);
    }

    if (presetN != 0) {
        m_task.SetGeometry(presetN, kPresetTMin, kPresetTMax, kPresetFragLen);
    }
    AMid = m_task.AMid;
    BMid = m_task.BMid;
    BMax = m_task.BMax;
    TMin = m_task.TMin;
    TMax = m_task.TMax;
    m_controls.SetText(kIdAMid, QString::number(AMid));
    m_controls.SetText(kIdBMid, QString::number(BMid));
    m_controls.SetText(kIdBMax, QString::number(BMax));
    m_controls.SetText(kIdTMin, QString::number(TMin));
    m_controls.SetText(kIdTMax, QString::number(TMax));
}

void SeriesParamsDialog::KeepBMax(const QString& why) {
    if (auto* field = qobject_cast<QLineEdit*>(m_controls.Get(kIdBMax))) {
        field->setReadOnly(true);
        field->setToolTip(why);
    }
}

bool SeriesParamsDialog::ExchangeFields() {
    // The exchange order of the fields decides which refusal the user sees first.
    const int ids[] = {kIdTMin, kIdTMax, kIdAMid, kIdBMid, kIdBMax};
    int32_t values[5] = {};
    for (int i = 0; i < 5; ++i) {
        const std::optional<int32_t> v = ExchangeInteger(m_controls.Get(ids[i]), m_controls.Text(ids[i]));
        if (!v) {
            return false;
        }
        values[i] = *v;
    }
    TMin = values[0];
    TMax = values[1];
    AMid = values[2];
    BMid = values[3];
    BMax = values[4];
    return true;
}

void SeriesParamsDialog::accept() {
    if (!ExchangeFields()) {
        return;
    }
    // The pattern-length bound on K1 is left out: nothing in this system holds the length it
    // would compare with when the dialog opens.
    const SeriesParams bounds{AMid, BMid, BMax, TMin, TMax};
    std::string refusal = CheckSeriesParams(bounds, m_task.AMin, m_task.FragLen);
    // Bounds the dialog's own checks pass but whose fragments the generator can never place would
    // make every run stop; say so here, with the limit and the field to change.
    if (refusal.empty()) refusal = CheckPlacement(bounds);
    if (!refusal.empty()) {
        ShowMessage(this, QString::fromStdString(refusal));
        return;
    }
    m_task.AMid = AMid;
    m_task.BMid = BMid;
    m_task.TMax = TMax;
    m_task.TMin = TMin;
    m_task.BMax = BMax;
    m_standardPreset = 0;
    QDialog::accept();
}

}  // namespace quorvane
