/*
 * Lets the user edit the gains, stretches and fragment cost of a signal model and accepts them
 * only as a whole. The constructor fills the fields from the current model. On OK, accept() has
 * Read parse them into a separate model and try it on a copy of the letters in use. A problem is
 * shown as a message and the dialog stays open; otherwise the new model replaces the stored one
 * before the dialog closes. An empty string from Read stands for success.
 */
#include "ui/variants_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <string>

#include "core/alphabet.h"
#include "io/numbers.h"
#include "run/completed_run.h"
#include "ui/messages.h"
#include "ui/paint/summary_picture.h"

namespace quorvane {
namespace {

// Numbers separated by commas or blanks, each finite; nullopt for an empty list or anything else.
std::optional<std::vector<double>> ParseList(const QString& text, bool positive) {
    // Any run of commas and blanks is one separator, so "0.5,, 1 2" gives three numbers. A comma
    // is therefore never a decimal sign: "0,5" reads as 0 and 5.
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return std::nullopt;
    std::vector<double> list;
    for (const QString& part : parts) {
        const std::optional<double> value = ParseDouble(part.toStdString());
        // One bad part refuses the whole list. `positive` is set for stretches, where 0 and below
        // are refused; gains may be zero or negative.
        if (!value || !std::isfinite(*value) || (positive && *value <= 0)) return std::nullopt;
        list.push_back(*value);
    }
    return list;
}

// Selecting the entry lets the user type straight over it. The message is handed back so that Read
// can focus the field and return in one statement.
QString Refuse(QLineEdit* field, const QString& message) {
    field->setFocus();
    field->selectAll();
    return message;
}

}  // namespace

// Joins with a separator that ParseList splits on, so the text put into a field can be taken apart
// again by Read.
QString NumberList(const std::vector<double>& list) {
    QStringList parts;
    for (const double v : list) parts << QString::fromStdString(FormatDouble(v));
    return parts.join(QStringLiteral(", "));
}

// `letters` is kept as a pointer and not owned; it must outlive the dialog, since Read uses it on
// each call. Null skips the check against the letters. Until an entry is accepted, Model() returns
// `current`.
VariantsDialog::VariantsDialog(const SignalModel& current, const Alphabet* letters, QWidget* parent)
    : QDialog(parent), m_model(current), m_letters(letters) {
    setWindowTitle(QCoreApplication::translate("quorvane::Messages", "Variants"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_gains = new QLineEdit(NumberList(current.Variants.Gains), this);
    m_stretches = new QLineEdit(NumberList(current.Variants.Stretches), this);
    m_cost = new QLineEdit(QString::number(current.FragmentCost), this);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Gains (each letter is tried at each):"), m_gains);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Stretches (each letter's length times each):"),
                 m_stretches);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Fragment cost (added for every fragment):"),
                 m_cost);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &VariantsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VariantsDialog::reject);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Checks gains, stretches, cost and then the letters, and stops at the first problem, so one
// message is reported at a time. `model` is written only after everything has passed.
QString VariantsDialog::Read(SignalModel& model) const {
    const std::optional<std::vector<double>> gains = ParseList(m_gains->text(), false);
    if (!gains) {
        return Refuse(m_gains,
                      QCoreApplication::translate("quorvane::Messages",
                                                  "Gains: please enter one or more numbers separated by commas, "
                                                  "such as 0.5, 1, 2."));
    }
    const std::optional<std::vector<double>> stretches = ParseList(m_stretches->text(), true);
    if (!stretches) {
        return Refuse(m_stretches,
                      QCoreApplication::translate("quorvane::Messages",
                                                  "Stretches: please enter one or more numbers above 0 separated "
                                                  "by commas, such as 0.8, 1, 1.25."));
    }
    bool tooBig = false;
    const std::optional<int32_t> cost = ParseInteger(m_cost->text(), &tooBig);
    if (!cost || *cost < 0) {
        return Refuse(m_cost, tr("Fragment cost: %1").arg(EnterIntegerBetween(0, kMostFragmentCost)));
    }
    // Starts from the stored model so that settings without a field here carry over unchanged.
    SignalModel read = m_model;
    read.Variants.Gains = *gains;
    read.Variants.Stretches = *stretches;
    read.FragmentCost = *cost;
    if (m_letters != nullptr) {
        // Every variant of the letters in use must be one the division can take.
        std::unique_ptr<Alphabet> trial = CopyAlphabet(*m_letters);
        std::string why;
        if (!ApplyVariants(*trial, SingleTakes(*m_letters), read.Variants, &why)) {
            return Refuse(
                m_gains,
                tr("These variants cannot be used with the letters in use: %1.").arg(QString::fromStdString(why)));
        }
    }
    model = std::move(read);
    return {};
}

// Returning without calling QDialog::accept() is what keeps the dialog open, with m_model as it
// was. On success m_model is replaced first, so Model() already gives the new choice when the
// dialog reports that it was accepted.
void VariantsDialog::accept() {
    SignalModel model;
    if (const QString problem = Read(model); !problem.isEmpty()) {
        ShowMessage(this, problem);
        return;
    }
    m_model = std::move(model);
    QDialog::accept();
}

}  // namespace quorvane
