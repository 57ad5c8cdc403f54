#include "io/files/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quorvane {
namespace {

std::string Failure(const char* what, int error) {
    std::string failure(what);
    failure.append(": ");
    failure.append(std::strerror(error));
    return failure;
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// ".NAME.tmp-": what every temporary name of `target` begins with.
std::string TemporaryPrefix(const std::filesystem::path& target) {
    std::string prefix(1, '.');
    prefix.append(target.filename().string());
    prefix.append(".tmp-");
    return prefix;
}

// A name no other writer of the same process or of another one picks at the same moment: the
// prefix, this process's id and a counter.
std::string TemporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    // Appended piece by piece: g++ 12 at -O3 misreads a chain of + on strings as an overlapping copy.
    std::string name = TemporaryPrefix(target);
    name.append(std::to_string(::getpid()));
    name.push_back('-');
    name.append(std::to_string(counter.fetch_add(1)));
    return (FolderOf(target) / name).string();
}

// A write of `target` killed between naming its temporary file and renaming it left that file
// behind; the process that named it is gone, so the file is nobody's and goes.
void RemoveLitter(const std::filesystem::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        long pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (dash == std::string::npos || ec != std::errc() || end != rest.data() + dash || pid <= 0 ||
            pid == ::getpid()) {
            continue;
        }
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

std::string WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return Failure("cannot be written", n < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? std::string() : Failure("cannot be written", errno);
}

// An unnamed file in the folder where the system has them: killed before it is named, it
// vanishes with the process. -1 where there are none (another file system, an older kernel).
int OpenUnnamed(const std::filesystem::path& folder) {
#if defined(O_TMPFILE)
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)folder;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives the unnamed file `fd` the name `temporary`.
bool NameUnnamed(int fd, const std::string& temporary) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The file that is replaced keeps its permissions; a new one takes the usual ones.
void KeepMode(int fd, const std::string& path) {
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    }
}

// The rename itself reaches the disk only with its folder.
void SyncFolder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    if (path.empty() || !target.has_filename()) {
        return "cannot be written: not a file name";
    }
    RemoveLitter(target);
    std::string temporary = TemporaryName(target);
    int fd = OpenUnnamed(FolderOf(target));
    const bool unnamed = fd >= 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return Failure("cannot be created", errno);
        }
    }
    if (fd < 0) {
        return "cannot be created: no free temporary name";
    }
    KeepMode(fd, path);
    std::string problem = WriteAll(fd, text);
    bool named = !unnamed;
    if (problem.empty() && unnamed) {
        named = NameUnnamed(fd, temporary);
        if (!named) problem = Failure("cannot be created", errno);
    }
    if (::close(fd) != 0 && problem.empty()) {
        problem = Failure("cannot be written", errno);
    }
    if (problem.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = Failure("cannot be replaced", errno);
    }
    if (!problem.empty()) {
        if (named) std::remove(temporary.c_str());
        return problem;
    }
    SyncFolder(FolderOf(target));
    return problem;
}

}  // namespace quorvane
