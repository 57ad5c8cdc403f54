/*
 * Turns the run currently on show into files for use elsewhere: a PNG or SVG picture, or a CSV
 * table of its estimation. Each menu handler first checks that a run is shown, then asks for its
 * options and a path, and passes them to a method that does the work and returns an empty string
 * or a message to display. Those methods fetch the run from the program state again, so they can
 * also be called without the menu. Both picture formats go through the same painting routine, and
 * everything written ends in WriteFileForUser. The panes given to Attach serve only to suggest a
 * picture size.
 */
#include "ui/export_commands.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImage>
#include <QSpinBox>
#include <algorithm>

#include "formats/sequence_file.h"
#include "ui/command_context.h"
#include "ui/file_io.h"
#include "ui/messages.h"
#include "ui/paint/svg_surface.h"
#include "ui/panes.h"
#include "ui/program_state.h"
#include "ui/qt_surface.h"

namespace quorvane {
namespace {

// A picture larger than this many pixels a side would take gigabytes as an image.
constexpr int kLargestPictureSide = 16384;

/** Asks what a saved picture holds and how large it is; false when cancelled. */
bool AskPictureOptions(QWidget* parent, const ExportCommands& commands, PictureContent& content, QSize& size) {
    // The dialog lives on the stack and owns the widgets created below, so they go with it on
    // return. The caller's content and size are assigned only after OK.
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("quorvane::Messages", "Save Picture"));
    auto* form = new QFormLayout(&dialog);
    auto* what = new QComboBox(&dialog);
    what->addItem(QCoreApplication::translate("quorvane::Messages", "Results"));
    what->addItem(QCoreApplication::translate("quorvane::Messages", "Results and summary"));
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    // The range has to be set before any value: a new spin box stops at 99 and would cut the
    // default size down to that.
    for (QSpinBox* box : {width, height}) box->setRange(16, kLargestPictureSide);
    // Captures the local widgets by reference, which holds because it runs only while this
    // function does. Choosing the other kind of picture runs it again and replaces any width and
    // height already typed.
    const auto showDefault = [&] {
        const QSize d = commands.DefaultPictureSize(what->currentIndex() == 0 ? PictureContent::Results
                                                                              : PictureContent::ResultsAndSummary);
        width->setValue(d.width());
        height->setValue(d.height());
    };
    // The combo box took its first item before the signal is connected, so the boxes need this
    // explicit first fill.
    showDefault();
    QObject::connect(what, &QComboBox::currentIndexChanged, &dialog, showDefault);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Picture:"), what);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Width (pixels):"), width);
    form->addRow(QCoreApplication::translate("quorvane::Messages", "&Height (pixels):"), height);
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

ExportCommands::ExportCommands(CommandContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_window(context.Window()), m_state(context.State()) {}

// The panes are borrowed, not owned, and must outlive their use here. Until this is called,
// DefaultPictureSize falls back to 800 by 600.
void ExportCommands::Attach(ResultsPane* results, SummaryPane* summary) {
    m_results = results;
    m_summary = summary;
}

// The summary adds its width only, and the height stays that of the results pane: results of 900
// by 500 with a summary 300 wide give 1200 by 500. The fallback size gets no summary width added.
QSize ExportCommands::DefaultPictureSize(PictureContent content) const {
    QSize size(800, 600);
    if (m_results != nullptr && !m_results->ClientRect().isEmpty()) {
        size = m_results->ClientRect().size();
        if (content == PictureContent::ResultsAndSummary && m_summary != nullptr) {
            size.rwidth() += m_summary->ClientRect().width();
        }
    }
    // Keeps the suggestion within the 16 to 16384 that the dialog's spin boxes accept, even for a
    // pane squeezed to almost nothing.
    return size.boundedTo(QSize(kLargestPictureSide, kLargestPictureSide)).expandedTo(QSize(16, 16));
}

QString ExportCommands::SavePicture(const QString& path, PictureContent content, QSize size) const {
    // Holding the shared pointer keeps this run alive until the picture is painted, even if
    // another run comes on show.
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run) return QString::fromUtf8(kMsgNoRun);
    // Checked here as well as in the dialog, since callers may pass a size of their own. At the
    // upper limit an image of four bytes a pixel takes 16384 * 16384 * 4 bytes, which is 1 GiB.
    if (size.width() < 1 || size.height() < 1 || size.width() > kLargestPictureSide ||
        size.height() > kLargestPictureSide) {
        return tr("A picture must be 1 to %1 pixels a side.").arg(kLargestPictureSide);
    }
    // The window's text is 12 pixels high on a picture about a thousand pixels across; a larger
    // picture's text grows with it so it reads the same when shown at its size's share of a screen.
    const int fontPixels = std::clamp(std::min(size.width(), size.height() * 5 / 3) / 100, SvgSurface::kFontPixels, 48);
    // Only the .svg suffix, in either case, selects the drawing; a path with any other suffix, or
    // none, is written as PNG.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        SvgSurface svg(size.width(), size.height(), fontPixels);
        PaintRunPicture(svg, *run, content, m_state.Look);
        const std::string text = svg.Document();
        return WriteFileForUser(path, text);
    }
    QImage image(size, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, so this must come before anything paints
    // on it.
    if (image.isNull()) return tr("Not enough memory for a picture of this size.");
    {
        // The inner block destroys the surface before the image is encoded, so it is finished with
        // the image by then.
        QtSurface surface(&image);
        surface.SetFontPixels(fontPixels);
        PaintRunPicture(surface, *run, content, m_state.Look);
    }
    // Encoding into memory first means that a failed encoding returns before the destination file
    // is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return tr("The picture could not be encoded as PNG.");
    return WriteFileForUser(path, bytes);
}

void ExportCommands::OnSavePicture() {
    // Tested before the dialogs open, so nobody picks a size and a path for a run that does not
    // exist.
    if (!m_state.ShownRun()) {
        ShowMessage(m_window, QString::fromUtf8(kMsgNoRun));
        return;
    }
    PictureContent content = PictureContent::Results;
    QSize size;
    if (!AskPictureOptions(m_window, *this, content, size)) return;
    const QString path = m_context.AskSavePath(tr("Save Picture"), tr("PNG image (*.png);;SVG drawing (*.svg)"));
    if (path.isEmpty()) return;
    if (const QString problem = SavePicture(path, content, size); !problem.isEmpty()) ShowMessage(m_window, problem);
}

QString ExportCommands::ExportEstimation(const QString& path) const {
    const std::shared_ptr<const CompletedRun> run = m_state.ShownRun();
    if (!run) return QString::fromUtf8(kMsgNoRun);
    // The whole table is built in memory, on the calling thread, before the file is written.
    const std::string text = EstimationCsv(*run);
    return WriteFileForUser(path, text);
}

void ExportCommands::OnExportEstimation() {
    if (!m_state.ShownRun()) {
        ShowMessage(m_window, QString::fromUtf8(kMsgNoRun));
        return;
    }
    const QString path = m_context.AskSavePath(tr("Export Estimation"), tr("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (const QString problem = ExportEstimation(path); !problem.isEmpty()) ShowMessage(m_window, problem);
}

}  // namespace quorvane
