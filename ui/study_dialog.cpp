#include "ui/study_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <thread>

#include "algorithms/division_bytes.h"
#include "core/series_task.h"
#include "formats/study_document.h"
#include "run/admission.h"
#include "io/json_input.h"
#include "run/metrics.h"
#include "run/presets.h"
#include "ui/messages.h"

namespace quorvane {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr const char* kGeometryNames[5] = {"AMid", "BMid", "BMax", "TMin", "TMax"};

QSpinBox* NewSpin(QWidget* parent, int low, int high, int value) {
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

}  // namespace

StudyDialog::StudyDialog(const StudyDefaults& defaults, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Study"));
    auto* form = new QFormLayout(this);
    QStringList letters;
    for (const int32_t letter : defaults.Pattern) letters << QString::number(letter);
    m_pattern = new QLineEdit(letters.join(QLatin1Char(' ')), this);
    form->addRow(QStringLiteral("&Pattern (letters):"), m_pattern);
    m_params = new QComboBox(this);
    for (const char* choice : {kPreset200, kPreset600, kPreset1200, kParamsAnother}) {
        m_params->addItem(QString::fromUtf8(choice));
    }
    const int chosen = m_params->findText(QString::fromStdString(defaults.Params));
    m_params->setCurrentIndex(chosen >= 0 ? chosen : 0);
    form->addRow(QStringLiteral("P&arameters:"), m_params);
    const int32_t geometry[5] = {defaults.Geometry.AMid, defaults.Geometry.BMid, defaults.Geometry.BMax,
                                 defaults.Geometry.TMin, defaults.Geometry.TMax};
    for (int i = 0; i < 5; ++i) {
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
    form->addRow(QStringLiteral("Noise &from:"), m_from);
    form->addRow(QStringLiteral("Noise &to:"), m_to);
    form->addRow(QStringLiteral("Noise &step:"), m_step);
    m_trials = NewSpin(this, 1, kIntMax, 100);
    form->addRow(QStringLiteral("T&rials per level:"), m_trials);
    m_counts = new QComboBox(this);
    m_counts->addItems({QStringLiteral("Known and unknown"), QStringLiteral("Known"), QStringLiteral("Unknown")});
    form->addRow(QStringLiteral("&Count:"), m_counts);
    m_tolerance = NewSpin(this, 0, kIntMax, DefaultTolerance(kPresetFragLen));
    form->addRow(QStringLiteral("T&olerance:"), m_tolerance);
    m_seed = new QLineEdit(QStringLiteral("0"), this);
    form->addRow(QStringLiteral("Base s&eed:"), m_seed);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    m_threads = NewSpin(this, 1, 1024, cores);
    form->addRow(QStringLiteral("T&hreads:"), m_threads);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &StudyDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StudyDialog::reject);
    form->addRow(buttons);
}

void StudyDialog::ShowGeometry() {
    const bool another = m_params->currentText() == QString::fromUtf8(kParamsAnother);
    for (QSpinBox* box : m_geometry) box->setEnabled(another);
}

int StudyDialog::Threads() const {
    return m_threads->value();
}

QString StudyDialog::Read(StudyRequest& request) const {
    // The fields become the document `quorvane-cli study` reads, so the window refuses exactly what
    // the command-line tool refuses, with the same words.
    nlohmann::json document;
    document["params"] = m_params->currentText().toStdString();
    if (m_params->currentText() == QString::fromUtf8(kParamsAnother)) {
        document["geometry"] = {{"AMid", m_geometry[0]->value()},
                                {"BMid", m_geometry[1]->value()},
                                {"BMax", m_geometry[2]->value()},
                                {"TMin", m_geometry[3]->value()},
                                {"TMax", m_geometry[4]->value()}};
    }
    std::vector<int32_t> pattern;
    for (const QString& part : m_pattern->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int letter = part.toInt(&ok);
        if (!ok) return QStringLiteral("The pattern holds \"%1\", which is not a letter number.").arg(part);
        pattern.push_back(letter);
    }
    if (pattern.empty()) return QStringLiteral("The pattern is empty: type at least one letter number.");
    document["pattern"] = pattern;
    if (m_from->value() > m_to->value()) {
        return QStringLiteral("The noise levels go from %1 to %2: \"from\" must not be above \"to\".")
            .arg(m_from->value())
            .arg(m_to->value());
    }
    document["noise"] = {{"from", m_from->value()}, {"to", m_to->value()}, {"step", m_step->value()}};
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
    const qulonglong seed = m_seed->text().trimmed().toULongLong(&ok);
    if (!ok || seed > 4294967295ULL)
        return QStringLiteral("The base seed must be an integer between 0 and 4294967295.");
    document["seed"] = seed;
    try {
        StudyRequest read = ReadStudyRequest(document);
        AdmitStudy(read, MemoryBudgetFromEnvironment());
        request = std::move(read);
    } catch (const std::exception& e) {
        return QStringLiteral("This study cannot run: %1").arg(QString::fromStdString(e.what()));
    }
    return {};
}

void StudyDialog::accept() {
    if (const QString problem = Read(m_request); !problem.isEmpty()) {
        ShowMessage(this, problem);
        return;
    }
    QDialog::accept();
}

}  // namespace quorvane
