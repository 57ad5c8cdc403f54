#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>

#include "io/files/budget_text.h"

namespace quorvane {

/**
 * Writes `bytes` to `path` through the run layer's atomic write (a temporary file in the same
 * folder, renamed into place), so a failed save never leaves a damaged file where a good one was.
 * Returns an empty string, or the message to show, naming the file.
 */
QString WriteFileForUser(const QString& path, const QByteArray& bytes);

/** The same for text. */
QString WriteFileForUser(const QString& path, const std::string& text);

/**
 * The whole file, or a message saying why it could not be read; refuses one larger than `limit`
 * bytes as soon as that much has been read. A device, a pipe or a file that grows while it is read
 * tells no true size beforehand, so the bound is kept as the text comes.
 */
QString ReadWholeFile(const QString& path, std::string& text, uint64_t limit);

/** The window's words for a file `path` that could not be read whole, as ReadWholeFile words them. */
QString FileProblemForUser(const QString& path, const FileReadError& problem);

}  // namespace quorvane
