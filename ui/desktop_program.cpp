#include "ui/desktop_program.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/kernel_set.h"
#include "core/malloc_tuning.h"
#include "ui/main_window.h"
#include "ui/translation.h"

namespace quorvane {

namespace {

constexpr const char* kNoDisplay =
    "quorvane: no display can be opened; start it on a desktop, or without one as: xvfb-run -a make run\n";

QList<QByteArray>& StartupMessages() {
    static QList<QByteArray> messages;
    return messages;
}

// Qt ends the process with a fatal message when its platform cannot start (no X server behind
// DISPLAY, for one); say in one line what to do instead of showing the toolkit's abort and the
// warnings that led to it. Warnings of a start that succeeds are passed on afterwards.
void OnStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::_Exit(1);
    }
    StartupMessages().append(message.toLocal8Bit());
}

bool DisplayMayExist() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

}  // namespace

int RunDesktopProgram(int argc, char** argv, const std::function<void(MainWindow&)>& started) {
    KeepFreedMemoryForReuse(kReuseLongRuns);
    if (const std::string problem = ApplyKernelsFromEnvironment(); !problem.empty()) {
        std::fprintf(stderr, "quorvane: %s\n", problem.c_str());
        return 2;
    }
    if (!DisplayMayExist()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    qInstallMessageHandler(OnStartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    for (const QByteArray& message : StartupMessages()) std::fprintf(stderr, "%s\n", message.constData());
    QApplication::setApplicationName(QStringLiteral("quorvane"));
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    bool unknownLanguage = false;
    const Language language = LanguageFromEnvironment(&unknownLanguage);
    if (unknownLanguage) {
        std::fputs("quorvane: QUORVANE_LANG may be en or ru; the window is in Russian\n", stderr);
    }
    if (!ChooseLanguage(language)) {
        std::fputs("quorvane: the English texts could not be loaded; the window is in Russian\n", stderr);
    }
    MainWindow* frame = StartMainWindow();
    if (frame == nullptr) {
        std::fputs("quorvane: the main window could not be created\n", stderr);
        return 1;
    }
    frame->SetEndsTheProgram(true);
    if (started) started(*frame);
    return QApplication::exec();
}

}  // namespace quorvane
