/*
 * Turns the atomic writer's result into text for the user: no problem gives an empty string,
 * otherwise the message carries the file name without its folder.
 */
#include "ui/file_io.h"

#include <QFileInfo>

#include "io/atomic_file.h"

namespace quorvane {

QString WriteFileForUser(const QString& path, const std::string& text) {
    const std::string problem = WriteFileAtomically(path.toStdString(), text);
    if (problem.empty()) return {};
    return QStringLiteral("Cannot write %1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(problem));
}

QString WriteFileForUser(const QString& path, const QByteArray& bytes) {
    return WriteFileForUser(path, bytes.toStdString());
}

}  // namespace quorvane
