#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

/**
 * A path opened once for reading, so that what is sniffed of it and what is read of it are the same
 * bytes: a pipe, a FIFO or /dev/stdin gives its bytes once, and opening it again would lose those
 * read before or wait for a writer that is gone. Refuses (InputError starting with `what`) a
 * folder, a path that cannot be opened (with the system's reason) and a regular file larger than
 * `limit`, before any of it is read.
 */
class InputFile {
public:
    InputFile(std::string what, const std::string& path, uint64_t limit);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    /** The open descriptor, for a reader that takes one (it stays open). */
    int Fd() const { return fd_; }
    /** A regular file, which can be read from any place; a pipe or a device only as it comes. */
    bool Regular() const { return regular_; }

    /** The first `count` bytes of a regular file, read without moving past them. */
    std::string Head(std::size_t count) const;

    /**
     * Every byte from where the file stands to its end, a block at a time, refused (InputError) as
     * soon as they pass `limit`: a device, a pipe or a growing file is bounded as it is read, by
     * what came, never by a size it claims. Held in blocks and put together once.
     */
    std::string ReadAll() const;

private:
    std::string what_;
    uint64_t limit_;
    int fd_ = -1;
    bool regular_ = false;
    uint64_t size_ = 0;  // a regular file's size when it was opened
};

}  // namespace quorvane
