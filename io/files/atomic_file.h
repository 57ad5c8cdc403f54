#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvane {

/**
 * Where a write of `path` lands: `path` itself, or, when `path` is a symbolic link (or a chain of
 * them), the file the last link names, so a link is written through and never replaced. A target
 * that exists and is not a regular file (a folder, a device such as /dev/null or /dev/full, a pipe,
 * a socket) is refused: `Problem` then says what it is and `Path` is empty. A name that does not
 * exist yet is a new file and is fine.
 */
struct WriteTarget {
    std::string Path;
    std::string Problem;
};
WriteTarget ResolveWriteTarget(const std::string& path);

/**
 * True when `a` and `b` are one file however they are spelled: the same file on the disk (links
 * followed) when both exist, else the same place once links and dots are resolved. The name "-"
 * stands for standard input here, and is the file behind it when that is one.
 */
bool SameFile(const std::string& a, const std::string& b);

/**
 * Writes `text` to `path` so that the file is either the old one or the whole new one, never a
 * part: the text goes to a fresh temporary file in the same folder (unnamed until it is whole,
 * where the system has such files), is flushed to the disk, and is renamed over `path`, whose
 * folder is then flushed too. A file replaced keeps its permissions; a symbolic link is written
 * through (ResolveWriteTarget) and a target that is not a regular file is refused. Temporary
 * files that writes of the same `path` killed midway left behind are removed first. Returns "" on
 * success, else one line saying what failed (the temporary file is then removed).
 */
std::string WriteFileAtomically(const std::string& path, const std::string& text);

/** One file of a set written together: where, and what. */
struct FileToWrite {
    std::string Path;
    std::string Text;
};

/**
 * Writes several files as one unit, each as WriteFileAtomically does: every text is first written
 * whole to its own temporary file, and only once all are on the disk are they renamed over their
 * targets; a rename that fails puts back the files already replaced. So a full disk or a closed
 * folder changes none of them. Two paths that are the same file are refused. Returns "" on
 * success, else one line naming the path that failed and why.
 */
std::string WriteFilesAtomically(const std::vector<FileToWrite>& files);

}  // namespace quorvane
