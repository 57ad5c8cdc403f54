/*
 * Asks for a pattern length between 1 and a given limit and writes it to the task only once OK is
 * pressed with a valid number.
 */
#include "ui/pattern_length_dialog.h"

#include <QPushButton>
#include <optional>
#include <utility>

#include "ui/messages.h"

namespace quorvane {

PatternLengthDialog::PatternLengthDialog(SeriesTask& task, int32_t lengthLimit, QWidget* parent)
    : QDialog(parent), LengthLimit(lengthLimit), m_task(task) {
    const DialogTemplate& t = LengthTemplate();
    setWindowTitle(TemplateText(t.Caption));
    setModal(true);
    m_controls = BuildDialog(this, t);
    if (auto* ok = qobject_cast<QPushButton*>(m_controls.Get(kIdOk))) {
        // OK runs the accept override below, which checks the field before the dialog may close.
        connect(ok, &QPushButton::clicked, this, &PatternLengthDialog::accept);
    }
    Prompt = tr("Длина образца должна быть не больше %1.").arg(LengthLimit);
    ChosenLength = 1;
    m_controls.SetText(kIdLength, QString::number(ChosenLength));
    m_controls.SetText(kIdPrompt, Prompt);
}

void PatternLengthDialog::accept() {
    QWidget* field = m_controls.Get(kIdLength);
    const std::optional<int32_t> v =
        ExchangeInteger(field, m_controls.Text(kIdLength), std::make_pair(int32_t{1}, LengthLimit));
    // An unusable entry leaves the dialog open and the task as it was, so the user can correct it.
    if (!v) {
        return;
    }
    ChosenLength = *v;
    m_task.RandomPatternLength = ChosenLength;
    QDialog::accept();
}

}  // namespace quorvane
