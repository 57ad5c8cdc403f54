/*
 * Moves whole files between disk and memory for the window's commands and words every failure for
 * the user. Functions return an empty string for success or a translated message that names the
 * file without its folder. Writing is left to WriteFileAtomically, while reading is done here
 * block by block against a byte limit.
 */
#include "ui/file_io.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "io/files/atomic_file.h"
#include "run/memory_price.h"

namespace quorvane {

QString WriteFileForUser(const QString& path, const std::string& text) {
    const std::string problem = WriteFileAtomically(path.toStdString(), text);
    if (problem.empty()) return {};
    // Both values go in with a single arg call, so a file name that itself contains %2 is not
    // filled in a second time.
    return QCoreApplication::translate("quorvane::Messages", "Cannot write %1: %2")
        .arg(QFileInfo(path).fileName(), QString::fromStdString(problem));
}

QString WriteFileForUser(const QString& path, const QByteArray& bytes) {
    // The conversion copies by length, so zero bytes inside a PNG survive it.
    return WriteFileForUser(path, bytes.toStdString());
}

// If the file cannot be opened, `text` keeps what it held; later failures leave it empty. An empty
// file is a success with empty text.
QString ReadWholeFile(const QString& path, std::string& text, uint64_t limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QCoreApplication::translate("quorvane::Messages", "Cannot open %1: %2")
            .arg(QFileInfo(path).fileName(), file.errorString());
    }
    text.clear();
    constexpr qint64 kBlock = qint64{1} << 16;
    for (;;) {
        // Each round grows the text by 64 KiB, reads into the new tail and trims it to what
        // arrived. A file of 100000 bytes comes as 65536, then 34464, then 0, which ends the loop.
        const std::size_t used = text.size();
        text.resize(used + static_cast<std::size_t>(kBlock));
        const qint64 got = file.read(text.data() + used, kBlock);
        if (got < 0) {
            text.clear();
            return QCoreApplication::translate("quorvane::Messages", "Cannot read %1: %2")
                .arg(QFileInfo(path).fileName(), file.errorString());
        }
        text.resize(used + static_cast<std::size_t>(got));
        // Exactly `limit` bytes are accepted. The test follows each block, so the text can pass
        // the limit by at most one block before it is refused.
        if (text.size() > limit) {
            text.clear();
            text.shrink_to_fit();
            return QCoreApplication::translate("quorvane::Messages", "%1 is too large: at most %2 MB can be read.")
                .arg(QFileInfo(path).fileName())
                .arg(limit >> 20);
        }
        if (got == 0) return {};
    }
}

QString FileProblemForUser(const QString& path, const FileReadError& problem) {
    const QString name = QFileInfo(path).fileName();
    switch (problem.Why) {
        case FileReadError::Reason::TooLarge:
            return QCoreApplication::translate("quorvane::Messages", "%1 is too large: at most %2 MB can be read.")
                .arg(name)
                .arg(problem.Limit >> 20);
        case FileReadError::Reason::CannotRead:
            return QCoreApplication::translate("quorvane::Messages", "Cannot read %1: %2")
                .arg(name, QString::fromStdString(problem.SystemReason));
        // Reasons without a case of their own are worded as a failure to open.
        default:
            return QCoreApplication::translate("quorvane::Messages", "Cannot open %1: %2")
                .arg(name, QString::fromStdString(problem.SystemReason));
    }
}

}  // namespace quorvane
