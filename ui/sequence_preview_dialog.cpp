/*
 * Builds the form that shows a sequence file's opening lines and facts before its samples are
 * taken. The constructor fills it from a preview already read, so no file is opened here. Column()
 * later reads the choice straight from the spin box, which exists only when there are several
 * columns.
 */
#include "ui/sequence_preview_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace quorvane {

SequencePreviewDialog::SequencePreviewDialog(const SequencePreview& preview, const QString& fileName, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("quorvane::Messages", "Open Sequence: %1").arg(fileName));
    auto* form = new QFormLayout(this);
    m_lines = new QPlainTextEdit(this);
    m_lines->setReadOnly(true);
    m_lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList lines;
    for (const std::string& line : preview.FirstLines) lines << QString::fromStdString(line);
    m_lines->setPlainText(lines.join(QLatin1Char('\n')));
    form->addRow(QCoreApplication::translate("quorvane::Messages", "First lines:"), m_lines);
    m_facts = QCoreApplication::translate("quorvane::Messages", "Header: %1; columns: %2; N = %3")
                  .arg(preview.Header.empty() ? QCoreApplication::translate("quorvane::Messages", "none")
                                              : QString::fromStdString(preview.Header))
                  .arg(preview.Columns)
                  .arg(preview.Samples);
    form->addRow(new QLabel(m_facts, this));
    // With three columns the box runs from 1 to 3 and opens at 3; with one, m_column keeps the
    // nullptr that Column() tests.
    if (preview.Columns > 1) {
        m_column = new QSpinBox(this);
        m_column->setRange(1, preview.Columns);
        m_column->setValue(preview.Columns);
        form->addRow(QCoreApplication::translate("quorvane::Messages", "&Samples in column:"), m_column);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Accepting stores nothing: the choice stays in the spin box, so Column() must be read while
    // the dialog exists.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

int32_t SequencePreviewDialog::Column() const {
    // 0 lies below the chooser's range, so it cannot be mistaken for a picked column.
    return m_column != nullptr ? m_column->value() : 0;
}

}  // namespace quorvane
