/*
 * Replaces a file's contents by writing the new text to a temporary file beside the target,
 * flushing it to disk and renaming it over the target, so a reader of the path finds the old text
 * or the new, not a part. Failures come back as text, and an empty string means success.
 */
#include "io/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace quorvane {
namespace {

std::string Failure(const char* what, int error) {
    std::string failure(what);
    failure.append(": ");
    failure.append(std::strerror(error));
    return failure;
}

// A name no other writer of the same process or of another one picks at the same moment.
std::string TemporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    // The target's own folder, since rename cannot cross file systems.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Appended piece by piece: g++ 12 at -O3 misreads a chain of + on strings as an overlapping copy.
    std::string name(1, '.');
    name.append(target.filename().string());
    name.append(".tmp-");
    name.append(std::to_string(::getpid()));
    name.push_back('-');
    // For out/a.csv in process 812, the first call gives out/.a.csv.tmp-812-0, the next ends in
    // -1.
    name.append(std::to_string(counter.fetch_add(1)));
    return (folder / name).string();
}

std::string WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in.
            return Failure("cannot be written", n < 0 ? errno : EIO);
        }
        // A write may take only part of the text; the next pass goes on from here.
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? std::string() : Failure("cannot be written", errno);
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    if (path.empty() || !target.has_filename()) {
        return "cannot be written: not a file name";
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(target);
        // O_EXCL fails on an existing name instead of opening it; only that failure tries another
        // name.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return Failure("cannot be created", errno);
        }
    }
    if (fd < 0) {
        return "cannot be created: no free temporary name";
    }
    std::string problem = WriteAll(fd, text);
    // Closed even after a failed write, whose problem is kept over one from close.
    if (::close(fd) != 0 && problem.empty()) {
        problem = Failure("cannot be written", errno);
    }
    if (problem.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = Failure("cannot be replaced", errno);
    }
    if (!problem.empty()) {
        std::remove(temporary.c_str());
    }
    return problem;
}

}  // namespace quorvane
