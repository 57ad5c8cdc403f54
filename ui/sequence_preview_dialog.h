#pragma once

#include <QDialog>
#include <cstdint>

#include "formats/sequence_file.h"

class QPlainTextEdit;
class QSpinBox;

namespace quorvane {

/**
 * Open Sequence's look at a file before it is divided: its first lines, its header, the columns
 * found and the samples it gives; when its lines hold more than one field, which column holds the
 * samples (the last unless the user picks another).
 */
class SequencePreviewDialog : public QDialog {
    Q_OBJECT
public:
    SequencePreviewDialog(const SequencePreview& preview, const QString& fileName, QWidget* parent = nullptr);

    /** The column (from 1) whose fields are the samples; 0 when the lines hold one field each. */
    int32_t Column() const;
    /** The summary line under the first lines: header, columns, N. */
    QString Facts() const { return m_facts; }
    QPlainTextEdit* Lines() const { return m_lines; }
    /** The column chooser; nullptr when the lines hold one field each. */
    QSpinBox* ColumnField() const { return m_column; }

private:
    QPlainTextEdit* m_lines;
    QSpinBox* m_column = nullptr;
    QString m_facts;
};

}  // namespace quorvane
