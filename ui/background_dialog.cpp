/*
 * Lets the user choose what is subtracted from a sequence before it is divided: nothing, a running
 * median or a constant. The constructor fills the widgets from the current choice, and Read turns
 * them back into a choice or a refusal text. accept stores the result in m_background only when
 * Read has no complaint, so cancelling leaves the choice the dialog was opened with.
 */
#include "ui/background_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/messages.h"

namespace quorvane {

BackgroundDialog::BackgroundDialog(const QString& name, const std::optional<BackgroundChoice>& current, QWidget* parent)
    : QDialog(parent), m_background(current) {
    setWindowTitle(QCoreApplication::translate("quorvane::Messages", "Background of %1").arg(name));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("quorvane::Messages",
                                               "What lies under the fragments is taken from the samples before "
                                               "dividing:"),
                   this));
    auto* form = new QFormLayout;
    m_kind = new QComboBox(this);
    // The items are added in the order of the None, RunningMedian and Constant indices, which the
    // rest of the class compares with currentIndex; a new or moved item must keep the two in step.
    m_kind->addItem(QCoreApplication::translate("quorvane::Messages", "None"));
    m_kind->addItem(QCoreApplication::translate("quorvane::Messages",
                                                "Running median of W samples (W odd, 0: the whole sequence's median)"));
    m_kind->addItem(QCoreApplication::translate("quorvane::Messages", "Constant"));
    m_value = new QLineEdit(this);
    // Without a current choice the box stays on its first item, None, and the value field stays
    // empty.
    if (current) {
        m_kind->setCurrentIndex(current->Median ? RunningMedian : Constant);
        m_value->setText(QString::number(current->Median ? current->Window : current->Constant));
    }
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Background:"), m_kind);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&W or constant:"), m_value);
    const auto enable = [this] { m_value->setEnabled(m_kind->currentIndex() != None); };
    connect(m_kind, &QComboBox::currentIndexChanged, this, enable);
    // Connecting does not emit the signal, so the first state of the value field has to be set by
    // hand.
    enable();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &BackgroundDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BackgroundDialog::reject);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Returns an empty string on success and otherwise the text to show. On a refusal background is
// left untouched and the field is focused with its text selected, ready to be retyped.
QString BackgroundDialog::Read(std::optional<BackgroundChoice>& background) const {
    if (m_kind->currentIndex() == None) {
        background.reset();
        return {};
    }
    const std::optional<int32_t> value = ParseInteger(m_value->text());
    const bool median = m_kind->currentIndex() == RunningMedian;
    // For the median 0 and 5 pass, while 4 and -3 are refused; a constant may be any integer that
    // ParseInteger accepts, negative ones included.
    if (!value || (median && (*value < 0 || (*value != 0 && *value % 2 == 0)))) {
        m_value->setFocus();
        m_value->selectAll();
        return median ? QStringLiteral(
                            "The running median's W must be an odd number of samples, or 0 for the "
                            "median of the whole sequence.")
                      : QString::fromUtf8(kMsgEnterInteger);
    }
    BackgroundChoice choice;
    choice.Median = median;
    if (median) {
        choice.Window = *value;
    } else {
        choice.Constant = *value;
    }
    background = choice;
    return {};
}

void BackgroundDialog::accept() {
    std::optional<BackgroundChoice> background;
    if (const QString problem = Read(background); !problem.isEmpty()) {
        ShowMessage(this, problem);
        // Returning without calling the base accept keeps the dialog open for another try.
        return;
    }
    m_background = background;
    QDialog::accept();
}

}  // namespace quorvane
