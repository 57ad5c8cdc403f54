#include "ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

#include "io/numbers.h"
#include "ui/translation.h"

namespace quorvane {

// The caption is measured here, so the box must have its title before the call.
void PrepareMessageBox(QMessageBox& box) {
    // A title bar shows the caption beside its icon and buttons; a box sized to a short text alone
    // cuts the caption, so the box is kept wide enough for both.
    const int captionWidth =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle());
    // The spacer goes into a new row past the last and spans the columns, so it widens the box
    // without disturbing what is in it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(captionWidth + kTitleBarExtras, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppName), TranslatedMessage(text), QMessageBox::Ok, parent);
    PrepareMessageBox(box);
    box.exec();
}

QString EnterIntegerBetween(int64_t lo, int64_t hi) {
    return QCoreApplication::translate("quorvane::Messages", "Please enter an integer between %1 and %2.")
        .arg(lo)
        .arg(hi);
}

std::optional<int32_t> ParseInteger(const QString& text, bool* tooBig) {
    if (tooBig != nullptr) *tooBig = false;
    // Read as every number of this program is, whatever the locale; a digit of another script is no digit.
    IntegerProblem problem = IntegerProblem::None;
    const std::optional<int64_t> value = quorvane::ParseInteger(text.trimmed().toStdString(), problem);
    const bool beyond = problem == IntegerProblem::TooLarge || (value && (*value < INT32_MIN || *value > INT32_MAX));
    if (beyond) {
        if (tooBig != nullptr) *tooBig = true;
        return std::nullopt;
    }
    if (!value) return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<int32_t> ExchangeInteger(QWidget* control, const QString& text,
                                       std::optional<std::pair<int32_t, int32_t>> range) {
    bool tooBig = false;
    const std::optional<int32_t> value = ParseInteger(text, &tooBig);
    QString refusal;
    if (!value) {
        // A whole number too large for 32 bits is still a number: with a range, say which range.
        refusal = (tooBig && range) ? EnterIntegerBetween(range->first, range->second) : QString(kMsgEnterInteger);
    } else if (range && (*value < range->first || *value > range->second)) {
        refusal = EnterIntegerBetween(range->first, range->second);
    }
    if (refusal.isEmpty()) return value;
    ShowMessage(control != nullptr ? control->window() : nullptr, refusal);
    if (control != nullptr) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
        if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->lineEdit() != nullptr) {
            combo->lineEdit()->selectAll();
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> ExchangeSeed(QWidget* control, const QString& text) {
    bool ok = false;
    const QString s = text.trimmed();
    // A leading minus skips the conversion and leaves ok false, so even -0 is refused. 4294967296
    // converts in 64 bits and is turned down by the comparison below.
    const qulonglong value = s.startsWith(u'-') ? 0 : s.toULongLong(&ok, 10);
    if (ok && value <= 4294967295ULL) return static_cast<uint32_t>(value);
    ShowMessage(control != nullptr ? control->window() : nullptr, EnterIntegerBetween(0, 4294967295LL));
    if (control != nullptr) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    }
    return std::nullopt;
}

}  // namespace quorvane
