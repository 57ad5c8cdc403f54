#include "ui/pattern_length_dialog.h"

#include <QPushButton>
#include <algorithm>
#include <optional>
#include <utility>

#include "core/dictionary.h"
#include "core/experiment.h"
#include "core/numeric.h"
#include "ui/messages.h"

namespace quorvane {

PatternLengthDialog::PatternLengthDialog(SeriesTask& task, int32_t lengthLimit, QWidget* parent)
    : QDialog(parent), LengthLimit(lengthLimit), m_task(task) {
    const DialogTemplate& t = LengthTemplate();
    setWindowTitle(QString::fromStdString(t.Caption));
    setModal(true);
    m_controls = BuildDialog(this, t);
    if (auto* ok = qobject_cast<QPushButton*>(m_controls.Get(kIdOk))) {
        connect(ok, &QPushButton::clicked, this, &PatternLengthDialog::accept);
    }
    Prompt = QStringLiteral("Длина образца должна быть не больше %1.").arg(LengthLimit);
    ChosenLength = 1;
    m_controls.SetText(kIdLength, QString::number(ChosenLength));
    m_controls.SetText(kIdPrompt, Prompt);
}

void PatternLengthDialog::accept() {
    QWidget* field = m_controls.Get(kIdLength);
    const std::optional<int32_t> v =
        ExchangeInteger(field, m_controls.Text(kIdLength), std::make_pair(int32_t{1}, LengthLimit));
    if (!v) {
        return;
    }
    ChosenLength = *v;
    m_task.RandomPatternLength = ChosenLength;
    QDialog::accept();
}

int32_t RandomPatternMaxLength(int32_t standardPreset, const std::string& paramsChoice, const SeriesTask& task) {
    if (standardPreset == 1) {
        switch (PresetLength(paramsChoice)) {
            case 200:
                return 5;
            case 600:
                return 15;
            case 1200:
                return 30;
            default:
                break;
        }
    }
    if (task.TMin <= 0) {
        return 0;
    }
    const int64_t q = (static_cast<int64_t>(task.BMax) - task.AMin) / task.TMin;
    return std::min(SaturateToInt(q), Dictionary::kMaxLetters);
}

}  // namespace quorvane
