#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace quorvane {

/**
 * Writes `bytes` to `path` through the run layer's atomic write (a temporary file in the same
 * folder, renamed into place), so a failed save never leaves a damaged file where a good one was.
 * Returns an empty string, or the message to show, naming the file.
 */
QString WriteFileForUser(const QString& path, const QByteArray& bytes);

/** The same for text. */
QString WriteFileForUser(const QString& path, const std::string& text);

}  // namespace quorvane
