#pragma once

#include <string>

namespace quorvane {

/**
 * Writes `text` to `path` so that the file is either the old one or the whole new one, never a
 * part: the text goes to a fresh temporary file in the same folder (unnamed until it is whole,
 * where the system has such files), is flushed to the disk, and is renamed over `path`, whose
 * folder is then flushed too. A file replaced keeps its permissions. Temporary files that writes
 * of the same `path` killed midway left behind are removed first. Returns "" on success, else one
 * line saying what failed (the temporary file is then removed).
 */
std::string WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace quorvane
