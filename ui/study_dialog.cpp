/*
 * Turns the form's fields into a StudyRequest by way of a JSON study document. The constructor
 * fills the fields from the defaults, and ShowGeometry swaps the five bounds between a preset's
 * and the user's own as the parameter choice changes. On OK, accept calls Read, which checks what
 * was typed, assembles the document, has it parsed and admitted, and only then stores the request.
 * If any of these steps gives a message, the dialog shows it and stays open.
 */
#include "ui/study_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "algorithms/division_bytes.h"
#include "core/dictionary.h"
#include "core/processors.h"
#include "core/series_task.h"
#include "formats/run_document.h"
#include "formats/study_document.h"
#include "io/json/json_input.h"
#include "run/admission.h"
#include "run/metrics.h"
#include "run/presets.h"
#include "run/series_bounds.h"
#include "ui/messages.h"
#include "ui/problem_for_window.h"

namespace quorvane {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
// The names the series parameters dialog gives the same bounds, in GeometryField's order.
constexpr const char* kGeometryNames[5] = {"A+", "B-", "B", "T_min", "T_max"};

// The range is set before the value because QSpinBox fits a value into its current range, which by
// default ends at 99. For the same reason a value outside low to high is shown as the nearer end.
QSpinBox* NewSpin(QWidget* parent, int low, int high, int value) {
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

}  // namespace

// The order of construction matters: the parameter choice is set before its signal is connected,
// because ShowGeometry uses all five bound fields and these do not exist yet at that point. It is
// called once by hand after they are made.
StudyDialog::StudyDialog(const StudyDefaults& defaults, QWidget* parent)
    : QDialog(parent), m_recognize(defaults.Recognize), m_model(defaults.Model) {
    setWindowTitle(QCoreApplication::translate("quorvane::Messages", "Study"));
    auto* form = new QFormLayout(this);
    QStringList letters;
    for (const int32_t letter : defaults.Pattern) letters << QString::number(letter);
    m_pattern = new QLineEdit(letters.join(QLatin1Char(' ')), this);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Pattern (letters):"), m_pattern);
    m_randomLength = NewSpin(this, 0, Dictionary::kMaxLetters, 0);
    // The special text replaces the number at the field's minimum, so 0 reads as "none", and Read
    // then uses the typed pattern.
    m_randomLength->setSpecialValueText(QCoreApplication::translate("quorvane::Messages", "none: the pattern above"));
    form->addRow(QCoreApplication::translate("quorvane::Messages", "Or a ra&ndom pattern per trial, of letters:"),
                 m_randomLength);
    m_params = new QComboBox(this);
    for (const char* choice : {kPreset200, kPreset600, kPreset1200, kParamsAnother}) {
        m_params->addItem(QString::fromUtf8(choice));
    }
    // findText gives -1 for a name not in the list, such as an empty one, and the first preset is
    // chosen instead.
    const int chosen = m_params->findText(QString::fromStdString(defaults.Params));
    m_params->setCurrentIndex(chosen >= 0 ? chosen : 0);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "P&arameters:"), m_params);
    const int32_t geometry[5] = {defaults.Geometry.AMid, defaults.Geometry.BMid, defaults.Geometry.BMax,
                                 defaults.Geometry.TMin, defaults.Geometry.TMax};
    for (int i = 0; i < 5; ++i) {
        m_own[i] = geometry[i];
        m_geometry[i] = NewSpin(this, 0, kIntMax, geometry[i]);
        form->addRow(QString::fromUtf8(kGeometryNames[i]) + QLatin1Char(':'), m_geometry[i]);
    }
    connect(m_params, &QComboBox::currentIndexChanged, this, &StudyDialog::ShowGeometry);
    ShowGeometry();
    const int noise = std::max(0, defaults.Noise);
    m_from = NewSpin(this, 0, kIntMax, 0);
    m_to = NewSpin(this, 0, kIntMax, noise);
    // About ten levels up to the current noise level.
    m_step = NewSpin(this, 1, kIntMax, std::max(1, noise / 10));
    form->addRow(QCoreApplication::translate("quorvane::Messages", "Noise &from:"), m_from);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "Noise &to:"), m_to);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "Noise &step:"), m_step);
    m_noiseList = new QLineEdit(this);
    m_noiseList->setPlaceholderText(
        QCoreApplication::translate("quorvane::Messages", "e.g. 0 30 60 120; empty: from, to, step"));
    form->addRow(QCoreApplication::translate("quorvane::Messages", "Or noise &levels:"), m_noiseList);
    m_trials = NewSpin(this, 1, kIntMax, 100);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "T&rials per level:"), m_trials);
    m_counts = new QComboBox(this);
    // Read chooses the counts by position, so the order here must match its switch: 0 for both, 1
    // for known, 2 for unknown.
    m_counts->addItems({QCoreApplication::translate("quorvane::Messages", "Known and unknown"),
                        QCoreApplication::translate("quorvane::Messages", "Known"),
                        QCoreApplication::translate("quorvane::Messages", "Unknown")});
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Count:"), m_counts);
    m_tolerance = NewSpin(this, 0, kIntMax, DefaultTolerance(kPresetFragLen));
    form->addRow(QCoreApplication::translate("quorvane::Messages", "T&olerance:"), m_tolerance);
    // The seed is a text field because a QSpinBox holds an int, which ends at 2147483647, while
    // Read accepts seeds up to 4294967295.
    m_seed = new QLineEdit(QStringLiteral("0"), this);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "Base s&eed:"), m_seed);
    const int cores = UsableProcessors();
    m_threads = NewSpin(this, 1, 1024, cores);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "T&hreads:"), m_threads);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &StudyDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StudyDialog::reject);
    form->addRow(buttons);
}

// Relies on PresetLength giving 0 for a choice that is not a preset, and treats that as the user's
// own bounds. A bound of 12 typed under "Another" is saved in m_own when a preset is chosen,
// survives a change from one preset to the next, and returns when "Another" is chosen again.
void StudyDialog::ShowGeometry() {
    const int32_t n = PresetLength(m_params->currentText().toStdString());
    // The fields are saved only if they held the user's own bounds until now; otherwise a preset's
    // numbers would overwrite them. The flag starts true, so the first call saves the defaults the
    // constructor put there.
    if (m_showingOwn) {
        for (int i = 0; i < 5; ++i) m_own[i] = m_geometry[i]->value();
    }
    m_showingOwn = n == 0;
    int32_t shown[5];
    if (n == 0) {
        std::copy(std::begin(m_own), std::end(m_own), std::begin(shown));
    } else {
        const SeriesParams preset = PresetBounds(n);
        const int32_t bounds[5] = {preset.AMid, preset.BMid, preset.BMax, preset.TMin, preset.TMax};
        std::copy(std::begin(bounds), std::end(bounds), std::begin(shown));
    }
    for (int i = 0; i < 5; ++i) {
        m_geometry[i]->setValue(shown[i]);
        m_geometry[i]->setEnabled(n == 0);
    }
}

int StudyDialog::Threads() const {
    return m_threads->value();
}

namespace {

// The pattern typed, letter numbers parted by blanks, as the study document's "pattern"; the
// problem to show, or an empty string.
QString PatternInto(nlohmann::json& document, const QString& text) {
    std::vector<int32_t> pattern;
    // Only the space character parts letters, and runs of it count as one: "3  1 2" gives 3, 1, 2,
    // while "3,1" is refused as a single part. The range of a letter is not checked here.
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int letter = part.toInt(&ok);
        if (!ok)
            return QCoreApplication::translate("quorvane::Messages",
                                               "The pattern holds \"%1\", which is not a letter number.")
                .arg(part);
        pattern.push_back(letter);
    }
    if (pattern.empty())
        return QCoreApplication::translate("quorvane::Messages",
                                           "The pattern is empty: type at least one letter number.");
    document["pattern"] = pattern;
    return {};
}

// The noise levels as the study document's "noise": the levels listed, else from, to and step;
// the problem to show, or an empty string.
QString NoiseInto(nlohmann::json& document, const QString& list, int from, int to, int step) {
    // Blanks, commas and semicolons part the levels in any mixture, so "0 30; 60,120" gives four
    // levels, kept in the order typed. A list with nothing but separators counts as empty and
    // falls back to from, to and step.
    const QStringList levels = list.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
    if (!levels.isEmpty()) {
        std::vector<int32_t> noise;
        for (const QString& level : levels) {
            bool ok = false;
            const int value = level.toInt(&ok);
            if (!ok || value < 0) {
                return QCoreApplication::translate("quorvane::Messages",
                                                   "The noise levels hold \"%1\", which is not a level from 0 to %2.")
                    .arg(level)
                    .arg(kIntMax);
            }
            noise.push_back(value);
        }
        document["noise"] = noise;
    } else if (from > to) {
        return QCoreApplication::translate("quorvane::Messages",
                                           "The noise levels go from %1 to %2: \"from\" must not be above \"to\".")
            .arg(from)
            .arg(to);
    } else {
        // nlohmann::json makes an object of a list whose elements are all pairs starting with a
        // string, so this is an object, whereas a list of levels is an array.
        document["noise"] = {{"from", from}, {"to", to}, {"step", step}};
    }
    return {};
}

}  // namespace

// Leaves `request` untouched unless every step succeeds, because the finished study is moved into
// it last. The checks run in a fixed order and the first problem ends them, so one message is
// shown at a time.
QString StudyDialog::Read(StudyRequest& request) const {
    // The fields become the document `quorvane-cli study` reads, so the window refuses exactly what
    // the command-line tool refuses, with the same words.
    nlohmann::json document;
    document["params"] = m_params->currentText().toStdString();
    // Bounds are written only for the user's own choice. For a preset the greyed fields are for
    // display, and the document carries just the preset's name.
    if (m_params->currentText() == QString::fromUtf8(kParamsAnother)) {
        document["geometry"] = {{"AMid", m_geometry[0]->value()},
                                {"BMid", m_geometry[1]->value()},
                                {"BMax", m_geometry[2]->value()},
                                {"TMin", m_geometry[3]->value()},
                                {"TMax", m_geometry[4]->value()}};
    }
    // A random length above 0 takes precedence, and the pattern text is then not read at all, so
    // an unreadable pattern does not block the study.
    if (m_randomLength->value() > 0) {
        document["random_pattern_length"] = m_randomLength->value();
    } else if (QString problem = PatternInto(document, m_pattern->text()); !problem.isEmpty()) {
        return problem;
    }
    if (QString problem = NoiseInto(document, m_noiseList->text(), m_from->value(), m_to->value(), m_step->value());
        !problem.isEmpty()) {
        return problem;
    }
    switch (m_counts->currentIndex()) {
        case 1:
            document["counts"] = {"known"};
            break;
        case 2:
            document["counts"] = {"unknown"};
            break;
        default:
            document["counts"] = {"known", "unknown"};
            break;
    }
    document["trials"] = m_trials->value();
    document["tolerance"] = m_tolerance->value();
    bool ok = false;
    // An empty text, a minus sign or a fraction fails the conversion. The limit is the largest
    // unsigned 32-bit number, and the wider type lets 4294967296 be read and refused rather than
    // wrapped to 0.
    const qulonglong seed = m_seed->text().trimmed().toULongLong(&ok);
    if (!ok || seed > 4294967295ULL) return tr("The base seed must be an integer between 0 and 4294967295.");
    document["seed"] = seed;
    if (m_recognize) {
        // The value goes through text, so the document receives it as plain nlohmann::json
        // whatever JSON type RecognizeJson returns.
        document["recognize"] = nlohmann::json::parse(RecognizeJson(*m_recognize).dump());
    }
    try {
        StudyRequest read = ReadStudyRequest(document);
        // The model is not part of the document, so it is added after parsing, and before
        // admission so that AdmitStudy judges the study with the model it will run with.
        read.Model = m_model;
        AdmitStudy(read, MemoryBudgetFromEnvironment());
        request = std::move(read);
    } catch (const std::exception& e) {
        return tr("This study cannot run: %1").arg(ProblemForWindow(e));
    }
    return {};
}

// The base accept, which closes the dialog with Accepted, is reached only after Read has filled
// m_request. That is what makes Request meaningful after exec.
void StudyDialog::accept() {
    if (const QString problem = Read(m_request); !problem.isEmpty()) {
        ShowMessage(this, problem);
        return;
    }
    QDialog::accept();
}

}  // namespace quorvane
