#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace {

// A modal box that no test answers would hold the whole suite until ctest gives up on it, many
// minutes later: one left open this long fails the test that opened it and is closed.
constexpr qint64 kLongestModalMs = 30000;

void WatchForForgottenModals(QTimer& watchdog) {
    static QPointer<QWidget> seen;
    static QElapsedTimer since;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || qobject_cast<QProgressDialog*>(modal) != nullptr || modal != seen) {
            seen = modal;
            since.restart();
            return;
        }
        if (since.elapsed() < kLongestModalMs) return;
        const auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "a modal " << modal->metaObject()->className() << " (\"" << modal->windowTitle().toStdString()
                      << "\") was left open for " << kLongestModalMs / 1000 << " s with nothing to answer it"
                      << (box != nullptr ? ": " + box->text().toStdString() : std::string());
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        seen = nullptr;
    });
    watchdog.start(500);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Pixels in these tests must not depend on the machine's default font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QTimer watchdog;
    WatchForForgottenModals(watchdog);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
