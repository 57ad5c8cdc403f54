#pragma once

#include <QDialog>
#include <cstdint>

class QLineEdit;

namespace quorvane {

/**
 * "Run with Seed": asks for the state the program's generator starts the next run from, a whole
 * number 0..4294967295, so that a run shown with its seed can be repeated. A refused entry shows
 * the standard message and keeps the dialog open; Cancel leaves the generator as it was.
 */
class SeedDialog : public QDialog {
    Q_OBJECT
public:
    SeedDialog(uint32_t current, QWidget* parent = nullptr);

    QLineEdit* Field() const { return m_field; }
    /** The accepted seed; meaningful after exec() returned Accepted. */
    uint32_t Seed() const { return m_seed; }

    void accept() override;

private:
    QLineEdit* m_field;
    uint32_t m_seed;
};

}  // namespace quorvane
