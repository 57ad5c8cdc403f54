#include "ui/run_commands.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QMenu>
#include <QSaveFile>
#include <QSettings>
#include <QSpinBox>

#include "core/lcg.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/panes.h"
#include "ui/qt_surface.h"
#include "ui/seed_dialog.h"

namespace quorvane {
namespace {

constexpr const char* kLastFolderKey = "files/lastFolder";
// A picture larger than this many pixels a side would take gigabytes as an image.
constexpr int kLargestPictureSide = 16384;

QString WriteAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return QStringLiteral("Cannot write %1: %2").arg(QFileInfo(path).fileName(), file.errorString());
    }
    return {};
}

/** Asks what a saved picture holds and how large it is; false when cancelled. */
bool AskPictureOptions(QWidget* parent, const RunCommands& commands, PictureContent& content, QSize& size) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Save Picture"));
    auto* form = new QFormLayout(&dialog);
    auto* what = new QComboBox(&dialog);
    what->addItem(QStringLiteral("Results"));
    what->addItem(QStringLiteral("Results and summary"));
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    for (QSpinBox* box : {width, height}) box->setRange(16, kLargestPictureSide);
    const auto showDefault = [&] {
        const QSize d = commands.DefaultPictureSize(what->currentIndex() == 0 ? PictureContent::Results
                                                                              : PictureContent::ResultsAndSummary);
        width->setValue(d.width());
        height->setValue(d.height());
    };
    showDefault();
    QObject::connect(what, &QComboBox::currentIndexChanged, &dialog, showDefault);
    form->addRow(QStringLiteral("&Picture:"), what);
    form->addRow(QStringLiteral("&Width (pixels):"), width);
    form->addRow(QStringLiteral("&Height (pixels):"), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    content = what->currentIndex() == 0 ? PictureContent::Results : PictureContent::ResultsAndSummary;
    size = QSize(width->value(), height->value());
    return true;
}

}  // namespace

RunCommands::RunCommands(MainWindow* window) : QObject(window), m_window(window) {
    m_lastFolder = QSettings().value(kLastFolderKey).toString();
}

void RunCommands::AddTo(QMenu* menu, QAction* before) {
    const auto add = [&](const QString& text, void (RunCommands::*command)(), const QKeySequence& key = {}) {
        auto* action = new QAction(text, menu);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, command);
        menu->insertAction(before, action);
        return action;
    };
    add(QStringLiteral("Save &Picture..."), &RunCommands::OnSavePicture);
    menu->insertSeparator(before);
    add(QStringLiteral("Run with S&eed..."), &RunCommands::OnRunWithSeed);
    menu->insertSeparator(before);
}

void RunCommands::SetNextSeed(uint32_t seed) {
    ProgramRandom().Seed(seed);
}

void RunCommands::OnRunWithSeed() {
    SeedDialog dialog(ProgramRandom().State(), m_window);
    if (dialog.exec() == QDialog::Accepted) SetNextSeed(dialog.Seed());
}

QSize RunCommands::DefaultPictureSize(PictureContent content) const {
    QSize size(800, 600);
    if (ResultsPane* results = m_window->GetResultsPane(); results != nullptr && !results->ClientRect().isEmpty()) {
        size = results->ClientRect().size();
        SummaryPane* summary = m_window->GetSummaryPane();
        if (content == PictureContent::ResultsAndSummary && summary != nullptr) {
            size.rwidth() += summary->ClientRect().width();
        }
    }
    return size.boundedTo(QSize(kLargestPictureSide, kLargestPictureSide)).expandedTo(QSize(16, 16));
}

QString RunCommands::SavePicture(const QString& path, PictureContent content, QSize size) const {
    const std::shared_ptr<const CompletedRun> run = m_window->ShownRun();
    if (!run) return QStringLiteral("There is no completed run to save yet.");
    if (size.width() < 1 || size.height() < 1 || size.width() > kLargestPictureSide ||
        size.height() > kLargestPictureSide) {
        return QStringLiteral("A picture must be 1 to %1 pixels a side.").arg(kLargestPictureSide);
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return QStringLiteral("Not enough memory for a picture of this size.");
    {
        QtSurface surface(&image);
        PaintRunPicture(surface, *run, content);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return QStringLiteral("The picture could not be encoded as PNG.");
    return WriteAtomically(path, bytes);
}

QString RunCommands::AskSavePath(const QString& title, const QString& filters) {
    const QString path = QFileDialog::getSaveFileName(m_window, title, m_lastFolder, filters);
    if (!path.isEmpty()) Remember(path);
    return path;
}

void RunCommands::Remember(const QString& path) {
    m_lastFolder = QFileInfo(path).absolutePath();
    QSettings().setValue(kLastFolderKey, m_lastFolder);
}

void RunCommands::OnSavePicture() {
    if (!m_window->ShownRun()) {
        ShowMessage(m_window, QStringLiteral("There is no completed run to save yet."));
        return;
    }
    PictureContent content = PictureContent::Results;
    QSize size;
    if (!AskPictureOptions(m_window, *this, content, size)) return;
    const QString path =
        AskSavePath(QStringLiteral("Save Picture"), QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)"));
    if (path.isEmpty()) return;
    if (const QString problem = SavePicture(path, content, size); !problem.isEmpty()) ShowMessage(m_window, problem);
}

}  // namespace quorvane
