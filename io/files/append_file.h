#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

/**
 * A file open for appending rows, held with an exclusive lock (flock) so that a second writer of
 * the same file is refused instead of interleaving with it or cutting it short. Each Append goes
 * to the file in one write, with no buffer of its own, so a killed process leaves every appended
 * row in the file and at most one line cut. Only a regular file takes rows (a symbolic link is
 * written through to the file it names). Failures throw InputError naming the file.
 */
class AppendFile {
public:
    /**
     * Opens `path` (creating it when missing) and takes its lock; nothing in it is changed yet.
     * Refused when another process holds the lock.
     */
    explicit AppendFile(std::string path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    /** Keeps the file's first `keepBytes` bytes, drops the rest, and appends after them. */
    void KeepOnly(uint64_t keepBytes);
    void Append(const std::string& text);
    /** Flushes to the disk and closes, which lets the lock go; throws when that fails. */
    void Close();

private:
    [[noreturn]] void Fail(const std::string& problem) const;

    std::string path_;
    int fd_ = -1;
};

/**
 * Refuses, with InputError naming it, a `path` no file can be written to: a folder, a device, a
 * pipe or anything else that exists and is not a regular file (a link counts as what it names),
 * or a name in a folder that is missing or closed to this process.
 */
void RequireWritable(const std::string& path);

}  // namespace quorvane
