#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

#include "core/input_error.h"

namespace quorvane {

/**
 * Refuses the bytes read last, `added`, which follow `before` bytes of a document's text, when they
 * hold a NUL byte or take the text past `limit`; `what` names the input in the refusal.
 */
void CheckTextRead(std::string_view added, uint64_t before, const std::string& what, uint64_t limit);

/**
 * A text in a buffer of its own, read into as it comes: unlike a string's, its bytes are never
 * cleared before the read writes them, a pass over the whole text saved. `Room` bytes are held,
 * the text's `Size` and the padding behind it.
 */
struct HeldText {
    std::unique_ptr<char[]> Data;
    std::size_t Size = 0;
    std::size_t Room = 0;
    std::string_view View() const { return {Data.get(), Size}; }
};

/**
 * The whole text of `source` (a file, a pipe or a device), read a block at a time and refused as
 * CheckTextRead refuses it as soon as it passes `limit` bytes or holds a NUL byte; at least
 * `padding` bytes of room are left free behind the text for a parser that reads past its end.
 */
HeldText ReadTextWithin(std::streambuf* source, const std::string& what, uint64_t limit, std::size_t padding);

/** Why a file was not read whole within its bound: what() is the tool's line, the rest lets a window word it. */
class FileReadError : public InputError {
public:
    enum class Reason { Directory, CannotOpen, TooLarge, CannotRead };
    FileReadError(Reason reason, const std::string& message, std::string systemReason, uint64_t limit)
        : InputError(message), Why(reason), SystemReason(std::move(systemReason)), Limit(limit) {}
    Reason Why;
    /** The system's own words for a file that cannot be opened or read; may be empty. */
    std::string SystemReason;
    /** The bound that was passed, in bytes. */
    uint64_t Limit;
};

/**
 * A path opened once for reading, so that what is sniffed of it and what is read of it are the same
 * bytes: a pipe, a FIFO or /dev/stdin gives its bytes once, and opening it again would lose those
 * read before or wait for a writer that is gone. Refuses (FileReadError starting with `what`) a
 * folder and a path that cannot be opened (with the system's reason).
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
    /** A regular file's size when it was opened; 0 for a pipe or a device. */
    uint64_t Size() const { return size_; }

    /** The first `count` bytes of a regular file, read without moving past them. */
    std::string Head(std::size_t count) const;

    /**
     * Every byte from where the file stands to its end, a block at a time, refused (FileReadError) as
     * soon as they pass `limit`: a device, a pipe or a growing file is bounded as it is read, by
     * what came, never by a size it claims; a regular file larger than `limit` is refused before any
     * of it is read. Held in blocks and put together once.
     */
    std::string ReadAll() const;

private:
    std::string what_;
    uint64_t limit_;
    int fd_ = -1;
    bool regular_ = false;
    uint64_t size_ = 0;  // a regular file's size when it was opened
};

/**
 * `path` opened for reading, named `what` in a refusal (FileReadError): a directory, a file that cannot be opened
 * (with the system's reason) and a regular file larger than `budgetBytes` are refused before any
 * of it is read.
 */
std::ifstream OpenWithinBudget(const std::string& what, const std::string& path, uint64_t budgetBytes);

/**
 * The whole of the file at `path` as text, refused as OpenWithinBudget refuses it, and as soon as
 * more than `budgetBytes` have come from a file that grows, a device or a pipe.
 */
std::string ReadFileWithin(const std::string& what, const std::string& path, uint64_t budgetBytes);

}  // namespace quorvane
