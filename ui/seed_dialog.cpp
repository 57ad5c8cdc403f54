/*
 * Asks for a seed in a small modal dialog, starting from the current one, and keeps the entered
 * number only if it passes the check made on acceptance.
 */
#include "ui/seed_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <optional>

#include "ui/messages.h"

namespace quorvane {

SeedDialog::SeedDialog(uint32_t current, QWidget* parent) : QDialog(parent), m_seed(current) {
    setWindowTitle(QCoreApplication::translate("quorvane::Messages", "Run with Seed"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label =
        new QLabel(QCoreApplication::translate("quorvane::Messages", "Seed of the next run (0..4294967295):"), this);
    m_field = new QLineEdit(QString::number(current), this);
    label->setBuddy(m_field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SeedDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SeedDialog::reject);
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
    // With the text selected, typing replaces the old seed at once.
    m_field->selectAll();
}

void SeedDialog::accept() {
    const std::optional<uint32_t> seed = ExchangeSeed(m_field, m_field->text());
    // Returning without calling QDialog::accept is what keeps the dialog open after a refused
    // entry; m_seed still holds its earlier value.
    if (!seed) return;
    m_seed = *seed;
    QDialog::accept();
}

}  // namespace quorvane
