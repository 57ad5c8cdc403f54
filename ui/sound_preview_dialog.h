#pragma once

#include <QDialog>
#include <cstdint>

#include "formats/sound_file.h"

class QSpinBox;

namespace quorvane {

/**
 * Open Sequence's look at a sound file before it is divided: its format, rate, channels, frames,
 * duration and loudest sample, and how its samples are taken: the channel (among those it has)
 * and the block of the envelope.
 */
class SoundPreviewDialog : public QDialog {
    Q_OBJECT
public:
    SoundPreviewDialog(const SoundOverview& overview, const QString& fileName, const SoundReading& last,
                       QWidget* parent = nullptr);

    /** The channel and block chosen. */
    SoundReading Reading() const;
    /** The line of facts shown. */
    QString Facts() const { return m_facts; }
    QSpinBox* ChannelField() const { return m_channel; }
    QSpinBox* BlockField() const { return m_block; }

private:
    QSpinBox* m_channel;
    QSpinBox* m_block;
    QString m_facts;
};

/** The facts line of `overview`: "WAV, 16-bit PCM; 16000 Hz; 2 channels; 48000 frames, 3.000 s; peak 1234 of 32767". */
QString SoundOverviewText(const SoundOverview& overview);

}  // namespace quorvane
