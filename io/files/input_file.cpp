#include "io/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/input_error.h"

namespace quorvane {

InputFile::InputFile(std::string what, const std::string& path, uint64_t limit)
    : what_(std::move(what)), limit_(limit) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        throw InputError(what_ + (error == EISDIR ? std::string(": is a directory")
                                                  : ": cannot be opened: " + std::string(std::strerror(error))));
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        ::close(fd_);
        throw InputError(what_ + ": cannot be read: " + std::strerror(error));
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        throw InputError(what_ + ": is a directory");
    }
    regular_ = S_ISREG(st.st_mode);
    size_ = regular_ ? static_cast<uint64_t>(st.st_size) : 0;
    if (regular_ && static_cast<uint64_t>(st.st_size) > limit_) {
        ::close(fd_);
        throw InputError(what_ + ": would not fit in memory: " + Mebibytes(static_cast<long double>(st.st_size)) +
                         " of text, at most " + Mebibytes(static_cast<long double>(limit_)) + " may be used");
    }
}

InputFile::~InputFile() {
    ::close(fd_);
}

std::string InputFile::Head(std::size_t count) const {
    std::string head(count, '\0');
    const ssize_t got = regular_ ? ::pread(fd_, head.data(), count, 0) : -1;
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return head;
}

std::string InputFile::ReadAll() const {
    // A regular file's text goes straight into a string of its size; only a file that grows past
    // it, or a pipe or device, is gathered a chunk at a time.
    // A chunk fills its 2 MiB page whole: the programs' allocator rounds a megabyte or more up to
    // whole huge pages and faults them in, and a string keeps one byte behind its text.
    constexpr std::size_t kChunk = (std::size_t{1} << 21) - 1;
    std::string first(static_cast<std::size_t>(std::min(size_, limit_)), '\0');
    std::size_t firstFilled = 0;
    while (firstFilled < first.size()) {
        const ssize_t got = ::read(fd_, first.data() + firstFilled, first.size() - firstFilled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        firstFilled += static_cast<std::size_t>(got);
    }
    first.resize(firstFilled);
    std::vector<std::string> chunks;
    chunks.push_back(std::move(first));
    uint64_t total = firstFilled;
    for (bool ended = false; !ended;) {
        // A chunk is made as large as what may still come, so nothing beyond the limit is ever held.
        const auto room = static_cast<std::size_t>(std::min<uint64_t>(kChunk, limit_ - total + 1));
        std::string chunk(room, '\0');
        std::size_t filled = 0;
        while (filled < room) {
            const ssize_t got = ::read(fd_, chunk.data() + filled, room - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                throw InputError(what_ + (errno == EISDIR ? std::string(": is a directory")
                                                          : ": cannot be read: " + std::string(std::strerror(errno))));
            }
            if (got == 0) {
                ended = true;
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        total += filled;
        if (total > limit_) {
            throw InputError(what_ + ": would not fit in memory: more than " + Mebibytes(static_cast<long double>(limit_)) +
                             " of text, at most " + Mebibytes(static_cast<long double>(limit_)) + " may be used");
        }
        chunk.resize(filled);
        chunks.push_back(std::move(chunk));
    }
    if (chunks.size() == 2 && chunks[1].empty()) {
        return std::move(chunks[0]);
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(total));
    for (std::string& chunk : chunks) {
        text += chunk;
        chunk = std::string();
    }
    return text;
}

}  // namespace quorvane
