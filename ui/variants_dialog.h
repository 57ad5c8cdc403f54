#pragma once

#include <QDialog>
#include <QString>

#include "run/signal_model.h"

class QLineEdit;

namespace quorvane {

struct Alphabet;

/**
 * File > "Variants...": the gains and stretches every letter is tried at, and the price every fragment
 * adds to the objective, which the next Create, Random Pattern, Open Sequence and study use. The
 * lists are numbers separated by commas or blanks. A refused entry says which field is wrong and
 * keeps the dialog open; Cancel leaves the choice as it was.
 */
class VariantsDialog : public QDialog {
    Q_OBJECT
public:
    /** `letters`, when given, are the letters in use: variants they cannot take are refused. */
    VariantsDialog(const SignalModel& current, const Alphabet* letters, QWidget* parent = nullptr);

    /** The model of the fields as they are (background as in `current`), or the message saying which field is wrong
     * with that field focused. */
    QString Read(SignalModel& model) const;

    /** The accepted choice; meaningful after exec() returned Accepted. */
    const SignalModel& Model() const { return m_model; }

    void accept() override;

    QLineEdit* GainsField() const { return m_gains; }
    QLineEdit* StretchesField() const { return m_stretches; }
    QLineEdit* CostField() const { return m_cost; }

private:
    SignalModel m_model;
    const Alphabet* m_letters;
    QLineEdit* m_gains;
    QLineEdit* m_stretches;
    QLineEdit* m_cost;
};

/** The numbers of `list` written back as the dialog reads them ("0.5, 1, 2"). */
QString NumberList(const std::vector<double>& list);

}  // namespace quorvane
