#include "io/files/append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/input_error.h"
#include "io/files/atomic_file.h"

namespace quorvane {

AppendFile::AppendFile(std::string path) : path_(std::move(path)) {
    // Rows go only into a regular file (a link is written through): a device or a pipe would take
    // them and lose them, or wait for a reader.
    const WriteTarget target = ResolveWriteTarget(path_);
    if (!target.Problem.empty()) {
        throw InputError("file " + Quote(path_) + ": " + target.Problem);
    }
    // No O_TRUNC: a file another writer holds must be left as it is when the lock is refused.
    // O_NONBLOCK: a pipe put in its place meanwhile must not hold the open; fstat refuses it.
    fd_ = ::open(target.Path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd_ < 0) {
        Fail("cannot be opened for writing");
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd_);
        fd_ = -1;
        throw InputError("file " + Quote(path_) + ": cannot be written: not a regular file");
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) {
            throw InputError("file " + Quote(path_) + ": another study or merge is writing it; wait for it to end");
        }
        errno = error;
        Fail("cannot be locked");
    }
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void AppendFile::Fail(const std::string& problem) const {
    throw InputError("file " + Quote(path_) + ": " + problem + ": " + std::strerror(errno));
}

void AppendFile::KeepOnly(uint64_t keepBytes) {
    if (::ftruncate(fd_, static_cast<off_t>(keepBytes)) != 0 ||
        ::lseek(fd_, static_cast<off_t>(keepBytes), SEEK_SET) < 0) {
        Fail("cannot be cut back to its whole rows");
    }
}

void AppendFile::Append(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) errno = EIO;
            Fail("cannot be written");
        }
        done += static_cast<std::size_t>(n);
    }
}

void AppendFile::Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        Fail("cannot be written");
    }
    if (::close(fd) != 0) {
        Fail("cannot be written");
    }
}

void RequireWritable(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::path(path).has_filename() || std::filesystem::is_directory(path, ec)) {
        throw InputError("file " + Quote(path) + ": cannot be written: it is a folder, not a file name");
    }
    const WriteTarget resolved = ResolveWriteTarget(path);
    if (!resolved.Problem.empty()) {
        throw InputError("file " + Quote(path) + ": " + resolved.Problem);
    }
    const std::filesystem::path target(resolved.Path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        throw InputError("file " + Quote(path) + ": cannot be written: " + std::strerror(errno));
    }
}

}  // namespace quorvane
