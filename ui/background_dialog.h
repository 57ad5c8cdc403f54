#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "run/signal_model.h"

class QComboBox;
class QLineEdit;

namespace quorvane {

/**
 * Open Sequence's question of what lies under the fragments of a file: nothing, a running median
 * of W samples (W odd, or 0 for the median of the whole sequence, an envelope's noise floor), or a
 * constant; the division takes it from the samples first. A refused entry says why and keeps the
 * dialog open; Cancel gives up the file.
 */
class BackgroundDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { None = 0, RunningMedian = 1, Constant = 2 };

    BackgroundDialog(const QString& name, const std::optional<BackgroundChoice>& current, QWidget* parent = nullptr);

    /** The background of the fields as they are, or the message saying what is wrong with the value focused. */
    QString Read(std::optional<BackgroundChoice>& background) const;

    /** The accepted background (none: nothing is taken); meaningful after exec() returned Accepted. */
    const std::optional<BackgroundChoice>& Background() const { return m_background; }

    void accept() override;

    QComboBox* KindField() const { return m_kind; }
    QLineEdit* ValueField() const { return m_value; }

private:
    std::optional<BackgroundChoice> m_background;
    QComboBox* m_kind;
    QLineEdit* m_value;
};

}  // namespace quorvane
