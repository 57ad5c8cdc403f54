#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

#include "algorithms/params_check.h"
#include "algorithms/recognize.h"
#include "study/study_request.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace quorvane {

/** What the study dialog starts from: the window's current pattern, parameters and noise level. */
struct StudyDefaults {
    std::vector<int32_t> Pattern;
    std::string Params;
    SeriesParams Geometry;
    int32_t Noise = 0;
    /** The Word menu's choice, which the study's runs follow: absent for "Pattern Given". */
    std::optional<OpenWord> Recognize;
    /** The variants and price per fragment every trial renders and divides with. */
    SignalModel Model;
};

/**
 * "Study": asks for the pattern (or the length of a random one drawn for each trial), the parameter
 * choice (with the task's own bounds for "Another"), the noise levels (from, to, step, or a list), the trials per
 * level, the counts, the tolerance, the base seed and the threads, and makes the study of them. A refused entry shows
 * what is wrong and keeps the dialog open, so nothing typed is lost.
 */
class StudyDialog : public QDialog {
    Q_OBJECT
public:
    StudyDialog(const StudyDefaults& defaults, QWidget* parent = nullptr);

    /** The study of the fields as they are, or the message saying which field is wrong. */
    QString Read(StudyRequest& request) const;

    /** The accepted study; meaningful after exec() returned Accepted. */
    const StudyRequest& Request() const { return m_request; }
    int Threads() const;

    void accept() override;

    QLineEdit* PatternField() const { return m_pattern; }
    QComboBox* ParamsField() const { return m_params; }
    QSpinBox* NoiseFrom() const { return m_from; }
    QSpinBox* NoiseTo() const { return m_to; }
    QSpinBox* NoiseStep() const { return m_step; }
    QSpinBox* TrialsField() const { return m_trials; }
    QComboBox* CountsField() const { return m_counts; }
    QSpinBox* ToleranceField() const { return m_tolerance; }
    QLineEdit* SeedField() const { return m_seed; }
    QSpinBox* ThreadsField() const { return m_threads; }
    QSpinBox* RandomLengthField() const { return m_randomLength; }
    QLineEdit* NoiseListField() const { return m_noiseList; }
    /** The five bounds shown, in the order AMid, BMid, BMax, TMin, TMax. */
    QSpinBox* GeometryField(int i) const { return m_geometry[i]; }

private:
    /** A preset's own bounds, greyed; with "Another" the user's own, to edit. */
    void ShowGeometry();

    QLineEdit* m_pattern;
    QSpinBox* m_randomLength;
    QComboBox* m_params;
    QSpinBox* m_geometry[5];
    int32_t m_own[5];
    bool m_showingOwn = true;
    QLineEdit* m_noiseList;
    QSpinBox* m_from;
    QSpinBox* m_to;
    QSpinBox* m_step;
    QSpinBox* m_trials;
    QComboBox* m_counts;
    std::optional<OpenWord> m_recognize;
    SignalModel m_model;
    QSpinBox* m_tolerance;
    QLineEdit* m_seed;
    QSpinBox* m_threads;
    StudyRequest m_request;
};

}  // namespace quorvane
