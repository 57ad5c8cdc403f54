/*
 * Builds the small form shown before a sound file is divided: one line of facts about the file,
 * and two number fields for how to read it. The facts come from the overview passed in, while the
 * starting values come from the previous reading, brought into the range this file allows. Reading
 * takes the values straight from the fields, so the caller decides by the dialog's result whether
 * to use them.
 */
#include "ui/sound_preview_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

namespace quorvane {

// A rate of zero or less gives the words for an unknown duration instead of a division. The cast
// keeps the fraction: 22050 frames at 44100 Hz read "0.500 s", where integer division would give
// 0.
QString SoundOverviewText(const SoundOverview& overview) {
    // QString::number is not localised, so the seconds read the same in every locale.
    const QString seconds = overview.Rate > 0
                                ? QString::number(static_cast<double>(overview.Frames) / overview.Rate, 'f', 3) + " s"
                                : QCoreApplication::translate("quorvane::Messages", "unknown duration");
    return QCoreApplication::translate("quorvane::Messages",
                                       "%1; %2 Hz; %3 channel(s); %4 frames, %5; peak %6 of 32767")
        .arg(QString::fromStdString(overview.Format))
        .arg(overview.Rate)
        .arg(overview.Channels)
        .arg(overview.Frames)
        .arg(seconds)
        .arg(overview.Peak);
}

SoundPreviewDialog::SoundPreviewDialog(const SoundOverview& overview, const QString& fileName, const SoundReading& last,
                                       QWidget* parent)
    : QDialog(parent), m_facts(SoundOverviewText(overview)) {
    setWindowTitle(QCoreApplication::translate("quorvane::Messages", "Open Sequence: %1").arg(fileName));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(m_facts, this));
    m_channel = new QSpinBox(this);
    // At least one channel is offered even if the overview reports none, which also keeps the
    // lower bound of std::clamp from exceeding its upper one. A last channel of 5 with a stereo
    // file becomes 2.
    m_channel->setRange(1, std::max(1, overview.Channels));
    m_channel->setValue(std::clamp(last.Channel, 1, std::max(1, overview.Channels)));
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Channel to divide:"), m_channel);
    m_block = new QSpinBox(this);
    // The range must come before the value: a new QSpinBox ends at 99, so a last block of 480
    // would otherwise be cut to 99.
    m_block->setRange(0, 1 << 30);
    m_block->setValue(std::max(0, last.Block));
    form->addRow(
        QCoreApplication::translate("quorvane::Messages", "&Block of the envelope, in samples (0 for every sample):"),
        m_block);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

SoundReading SoundPreviewDialog::Reading() const {
    return {m_channel->value(), m_block->value()};
}

}  // namespace quorvane
