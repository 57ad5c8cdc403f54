#include "ui/work_with_progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QProgressDialog>
#include <QString>
#include <thread>
#include <utility>

namespace quorvane {
namespace {

// Work shorter than this finishes without any dialog flashing up.
constexpr int kDialogDelayMs = 500;
constexpr int kSteps = 1000;

/**
 * The worker's news for the window's thread. It lives on that thread and is emitted from the
 * worker, so every connection to the dialog and the loop is queued and runs on the window's thread.
 */
class WorkerNews : public QObject {
    Q_OBJECT
signals:
    void Stepped(int value);
    void Finished();
};

// The dialog's value for `done` of `total` steps; before the division reports its steps, the work
// before it is under way: a sliver.
int DialogValue(int64_t done, int64_t total) {
    return total > 0 ? static_cast<int>(1 + (kSteps - 2) * done / total) : 1;
}

}  // namespace

void WorkWithProgress(QWidget* parent, const QString& label, DivisionProgress& progress,
                      const std::function<void()>& work) {
    WorkerNews news;
    QProgressDialog dialog(label, QCoreApplication::translate("quorvane::Messages", "Cancel"), 0, kSteps, parent);
    dialog.setWindowTitle(QStringLiteral("quorvane"));
    // Not modal: the toolkit drops a close request from the window manager to a window that a
    // modal one blocks, and the user's close must be heard (it cancels the work). The callers
    // disable the window's inputs meanwhile instead.
    dialog.setWindowModality(Qt::NonModal);
    dialog.setMinimumDuration(kDialogDelayMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    QEventLoop loop;
    QObject::connect(&dialog, &QProgressDialog::canceled, [&progress] { progress.RequestCancel(); });
    QObject::connect(&news, &WorkerNews::Stepped, &dialog, [&dialog](int value) {
        if (!dialog.wasCanceled()) dialog.setValue(value);
    });
    QObject::connect(&news, &WorkerNews::Finished, &loop, &QEventLoop::quit);

    // Each step tells the dialog only when its value moves, so a long division sends at most kSteps.
    std::function<void(int64_t, int64_t)> before = std::move(progress.OnStep);
    int shown = DialogValue(0, 0);
    progress.OnStep = [&](int64_t done, int64_t total) {
        if (before) before(done, total);
        if (const int value = DialogValue(done, total); value != shown) {
            shown = value;
            emit news.Stepped(value);
        }
    };
    if (!dialog.wasCanceled()) dialog.setValue(shown);
    std::thread worker([&] {
        work();
        emit news.Finished();
    });
    loop.exec();
    worker.join();
    progress.OnStep = std::move(before);
}

}  // namespace quorvane

#include "work_with_progress.moc"
