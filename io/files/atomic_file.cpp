#include "io/files/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/input_error.h"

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

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// One file of a set on its way: its text whole in a temporary file beside the target, not yet
// renamed over it.
struct Staged {
    std::string Target;
    std::string Temporary;
    std::string Backup;  // a second name of the file the target was, while the set is renamed
    bool Existed = false;
    bool Named = false;
    bool Replaced = false;
};

std::string Stage(const std::string& target, const std::string& text, Staged& staged) {
    staged.Target = target;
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
    staged.Temporary = temporary;
    staged.Named = !unnamed;
    KeepMode(fd, target);
    std::string problem = WriteAll(fd, text);
    if (problem.empty() && unnamed) {
        staged.Named = NameUnnamed(fd, temporary);
        if (!staged.Named) problem = Failure("cannot be created", errno);
    }
    if (::close(fd) != 0 && problem.empty()) {
        problem = Failure("cannot be written", errno);
    }
    return problem;
}

// Puts back what the renames of `files` changed: each replaced target gets its old file again (or
// goes, when it was new), and every temporary and second name is removed.
void Undo(std::vector<Staged>& files) {
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (it->Replaced) {
            if (!it->Backup.empty()) {
                std::rename(it->Backup.c_str(), it->Target.c_str());
            } else if (!it->Existed) {
                std::remove(it->Target.c_str());
            }
        }
        if (it->Named && !it->Replaced) std::remove(it->Temporary.c_str());
        if (!it->Backup.empty()) std::remove(it->Backup.c_str());
    }
}

std::string Named(const std::string& path, const std::string& problem) {
    return "file " + Quote(path) + ": " + problem;
}

}  // namespace

WriteTarget ResolveWriteTarget(const std::string& path) {
    std::filesystem::path target(path);
    if (path.empty() || !target.has_filename()) {
        return {"", "cannot be written: not a file name"};
    }
    // Forty links, as the system itself follows before it gives up (ELOOP).
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return {target.string(), ""};
            return {"", Failure("cannot be written", errno)};
        }
        if (S_ISREG(st.st_mode)) {
            return {target.string(), ""};
        }
        if (!S_ISLNK(st.st_mode)) {
            return {"", std::string("cannot be written: it is ") + KindOf(st.st_mode) + ", not a regular file"};
        }
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) {
            return {"", Failure("cannot be written", ec.value())};
        }
        target = link.is_absolute() ? link : FolderOf(target) / link;
    }
    return {"", Failure("cannot be written", ELOOP)};
}

namespace {

bool Identity(const std::string& path, struct stat& st) {
    return path == "-" ? ::fstat(STDIN_FILENO, &st) == 0 && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)
                       : ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    const bool aIs = Identity(a, sa);
    const bool bIs = Identity(b, sb);
    if (aIs && bIs) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    if (aIs || bIs || a == "-" || b == "-") {
        return false;
    }
    const WriteTarget ta = ResolveWriteTarget(a);
    const WriteTarget tb = ResolveWriteTarget(b);
    std::error_code ea, eb;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(ta.Path.empty() ? a : ta.Path, ea);
    const std::filesystem::path cb = std::filesystem::weakly_canonical(tb.Path.empty() ? b : tb.Path, eb);
    return !ea && !eb && ca == cb;
}

std::string WriteFilesAtomically(const std::vector<FileToWrite>& files) {
    std::vector<Staged> staged(files.size());
    std::vector<std::pair<dev_t, ino_t>> existing;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const WriteTarget target = ResolveWriteTarget(files[i].Path);
        if (!target.Problem.empty()) {
            Undo(staged);
            return Named(files[i].Path, target.Problem);
        }
        for (std::size_t j = 0; j < i; ++j) {
            const bool same = SameFile(staged[j].Target, target.Path);
            if (same) {
                Undo(staged);
                return Named(files[i].Path, "is the same file as " + Quote(files[j].Path) + ", written at once");
            }
        }
        if (const std::string problem = Stage(target.Path, files[i].Text, staged[i]); !problem.empty()) {
            Undo(staged);
            return Named(files[i].Path, problem);
        }
    }
    // Every text is on the disk: now the names. A file about to be replaced keeps a second name
    // until the whole set is renamed, so a rename that fails can put it back.
    for (std::size_t i = 0; i < staged.size(); ++i) {
        Staged& s = staged[i];
        s.Existed = ::access(s.Target.c_str(), F_OK) == 0;
        if (staged.size() > 1 && s.Existed) {
            const std::string backup = TemporaryName(s.Target) + "-old";
            if (::link(s.Target.c_str(), backup.c_str()) == 0) s.Backup = backup;
        }
        if (std::rename(s.Temporary.c_str(), s.Target.c_str()) != 0) {
            const int error = errno;
            Undo(staged);
            return Named(files[i].Path, Failure("cannot be replaced", error));
        }
        s.Replaced = true;
    }
    for (Staged& s : staged) {
        if (!s.Backup.empty()) std::remove(s.Backup.c_str());
        SyncFolder(FolderOf(s.Target));
    }
    return "";
}

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
    const WriteTarget target = ResolveWriteTarget(path);
    if (!target.Problem.empty()) {
        return target.Problem;
    }
    Staged staged;
    std::string problem = Stage(target.Path, text, staged);
    if (problem.empty() && std::rename(staged.Temporary.c_str(), target.Path.c_str()) != 0) {
        problem = Failure("cannot be replaced", errno);
    }
    if (!problem.empty()) {
        if (staged.Named) std::remove(staged.Temporary.c_str());
        return problem;
    }
    SyncFolder(FolderOf(target.Path));
    return problem;
}

}  // namespace quorvane
