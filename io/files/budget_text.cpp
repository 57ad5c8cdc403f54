#include "io/files/budget_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ios>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/input_error.h"

namespace quorvane {

// Refuses the bytes read last, `added`, which follow `before` bytes of the text, when they hold a
// NUL, which nlohmann's parser takes for the end of its input, or take the text past `limit`.
void CheckTextRead(std::string_view added, uint64_t before, const std::string& what, uint64_t limit) {
    if (const void* nul = std::memchr(added.data(), 0, added.size())) {
        const auto place = before + static_cast<uint64_t>(static_cast<const char*>(nul) - added.data());
        throw InputError("input: not valid JSON: a NUL byte at byte " + std::to_string(place + 1));
    }
    if (before + added.size() > limit) {
        throw InputError(what + ": would not fit in memory: more than " + Mebibytes(limit) + " of text, at most " +
                         Mebibytes(limit) + " may be used");
    }
}

namespace {

// The bytes a single read asks for.
constexpr std::size_t kBlock = std::size_t{1} << 16;

// Up to `count` bytes from `source` into `into`, the `before` bytes read so far, checked by
// CheckTextRead; how many came, 0 at the end.
std::size_t ReadSome(std::streambuf* source, char* into, std::size_t count, uint64_t before, const std::string& what,
                     uint64_t limit) {
    std::streamsize got = 0;
    try {
        got = source->sgetn(into, static_cast<std::streamsize>(count));
    } catch (const std::ios_base::failure& e) {
        const std::string reason = e.code() ? e.code().message() : std::string("read error");
        throw InputError(what + ": cannot be read: " + OneLine(reason));
    }
    const auto came = static_cast<std::size_t>(std::max<std::streamsize>(got, 0));
    CheckTextRead(std::string_view(into, came), before, what, limit);
    return came;
}

// What is left of the text from where `source` stands, as far as it can tell.
std::optional<uint64_t> ClaimedSize(std::streambuf* source) {
    if (source == nullptr) {
        return std::nullopt;
    }
    const std::streampos at = source->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    const std::streampos end = source->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    if (at == std::streampos(-1) || end == std::streampos(-1) || source->pubseekpos(at, std::ios_base::in) != at) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(end - at);
}

// A text whose size nothing tells, read from a pipe or a device: a megabyte at a time, each held
// whole, then put together once in a string of the size it came to. Growing one string instead
// would take and fill every doubling of it, and the memory of the last is half unused.
HeldText ReadUnsized(std::streambuf* source, const std::string& what, uint64_t limit, std::size_t padding) {
    // A chunk fills its 2 MiB page whole: the allocator rounds a megabyte or more up to whole huge
    // pages and faults them in, so a chunk of one megabyte would hold two resident. Its bytes are
    // left as they come, not cleared first: each is written by the read before it is used.
    constexpr std::size_t kChunk = (std::size_t{1} << 21) - 1;
    std::vector<std::pair<std::unique_ptr<char[]>, std::size_t>> chunks;
    uint64_t total = 0;
    for (bool ended = source == nullptr; !ended;) {
        // No larger than what may still come and one byte more to see the limit passed, so no
        // pages past the limit are ever held.
        const uint64_t left = limit - std::min(limit, total);
        const std::size_t size = left < kChunk ? static_cast<std::size_t>(left) + 1 : kChunk;
        std::unique_ptr<char[]> chunk(new char[size]);
        std::size_t filled = 0;
        while (filled < size) {
            const std::size_t came =
                ReadSome(source, chunk.get() + filled, std::min(kBlock, size - filled), total + filled, what, limit);
            if (came == 0) {
                ended = true;
                break;
            }
            filled += came;
        }
        total += filled;
        chunks.emplace_back(std::move(chunk), filled);
    }
    HeldText text;
    text.Room = static_cast<std::size_t>(total) + padding;
    text.Data.reset(new char[text.Room]);
    for (auto& [chunk, filled] : chunks) {
        std::memcpy(text.Data.get() + text.Size, chunk.get(), filled);
        text.Size += filled;
        chunk.reset();
    }
    return text;
}

}  // namespace

// A text read a block at a time and refused as soon as it passes `limit` bytes
// or holds a NUL byte. A file that grows while it is read, a device or a pipe are bounded as they
// are read; the size a file claims is only a hint for the first allocation. Keeps `padding` bytes
// free behind the text.
HeldText ReadTextWithin(std::streambuf* source, const std::string& what, uint64_t limit, std::size_t padding) {
    const std::optional<uint64_t> claimed = ClaimedSize(source);
    if (!claimed) {
        return ReadUnsized(source, what, limit, padding);
    }
    HeldText text;
    // Room for a last read that finds the end, so a file read whole is never moved.
    text.Room = static_cast<std::size_t>(std::min(*claimed, limit)) + kBlock + padding;
    text.Data.reset(new char[text.Room]);
    for (;;) {
        const std::size_t used = text.Size;
        if (text.Room < used + kBlock + padding) {
            const uint64_t grown = std::max<uint64_t>(2 * text.Room, used + kBlock);
            const std::size_t room = static_cast<std::size_t>(std::min(grown, limit + kBlock)) + padding;
            std::unique_ptr<char[]> moved(new char[room]);
            std::memcpy(moved.get(), text.Data.get(), used);
            text.Data = std::move(moved);
            text.Room = room;
        }
        // As large a read as the room allows, the padding kept free: a file read whole takes a
        // read or two.
        const std::size_t ask = text.Room - padding - used;
        const std::size_t came = ReadSome(source, text.Data.get() + used, ask, used, what, limit);
        text.Size = used + came;
        if (came == 0) {
            return text;
        }
    }
}

InputFile::InputFile(std::string what, const std::string& path, uint64_t limit)
    : what_(std::move(what)), limit_(limit) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        if (error == EISDIR) {
            throw FileReadError(FileReadError::Reason::Directory, what_ + ": is a directory", std::strerror(EISDIR),
                                limit_);
        }
        throw FileReadError(FileReadError::Reason::CannotOpen, what_ + ": cannot be opened: " + std::strerror(error),
                            std::strerror(error), limit_);
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        ::close(fd_);
        throw FileReadError(FileReadError::Reason::CannotRead, what_ + ": cannot be read: " + std::strerror(error),
                            std::strerror(error), limit_);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        throw FileReadError(FileReadError::Reason::Directory, what_ + ": is a directory", std::strerror(EISDIR),
                            limit_);
    }
    regular_ = S_ISREG(st.st_mode);
    size_ = regular_ ? static_cast<uint64_t>(st.st_size) : 0;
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

namespace {

// Reads from `fd` into data[0..room-1] until it is full or the text ends (`ended` then set); the
// bytes read. An error of the read is thrown as `what` cannot be read.
std::size_t ReadChunk(int fd, char* data, std::size_t room, bool& ended, const std::string& what, uint64_t limit) {
    std::size_t filled = 0;
    while (filled < room) {
        const ssize_t got = ::read(fd, data + filled, room - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const std::string reason = std::strerror(errno);
            throw FileReadError(FileReadError::Reason::CannotRead, what + ": cannot be read: " + reason, reason, limit);
        }
        if (got == 0) {
            ended = true;
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

}  // namespace

std::string InputFile::ReadAll() const {
    if (regular_ && size_ > limit_) {
        throw FileReadError(FileReadError::Reason::TooLarge,
                            what_ + ": would not fit in memory: " + Mebibytes(static_cast<long double>(size_)) +
                                " of text, at most " + Mebibytes(static_cast<long double>(limit_)) + " may be used",
                            "", limit_);
    }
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
    // What comes in chunks is put together once at the end, its chunks and the whole held at once
    // for a moment: so it may fill half the limit. A regular file's text is read in place.
    const uint64_t bound = regular_ ? limit_ : limit_ / 2;
    uint64_t total = firstFilled;
    for (bool ended = false; !ended;) {
        // A chunk is made as large as what may still come, so nothing beyond the limit is ever held.
        const auto room = static_cast<std::size_t>(std::min<uint64_t>(kChunk, bound - std::min(bound, total) + 1));
        std::string chunk(room, '\0');
        const std::size_t filled = ReadChunk(fd_, chunk.data(), room, ended, what_, limit_);
        total += filled;
        if (total > bound) {
            throw FileReadError(FileReadError::Reason::TooLarge,
                                what_ + ": would not fit in memory: more than " + Mebibytes(bound) + " of text" +
                                    (regular_ ? "" : ", held twice while it is put together") + ", at most " +
                                    Mebibytes(limit_) + " may be used",
                                "", limit_);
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

std::ifstream OpenWithinBudget(const std::string& what, const std::string& path, uint64_t budgetBytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw FileReadError(FileReadError::Reason::Directory, what + ": is a directory", std::strerror(EISDIR),
                            budgetBytes);
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int error = errno;
        const std::string reason = error != 0 ? std::string(std::strerror(error)) : std::string();
        throw FileReadError(FileReadError::Reason::CannotOpen,
                            what + ": cannot be opened" + (reason.empty() ? "" : ": " + reason), reason, budgetBytes);
    }
    if (std::filesystem::is_regular_file(path, ec)) {
        if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > budgetBytes) {
            throw FileReadError(FileReadError::Reason::TooLarge,
                                what + ": would not fit in memory: " + Mebibytes(static_cast<long double>(size)) +
                                    " of text, at most " + Mebibytes(static_cast<long double>(budgetBytes)) +
                                    " may be used",
                                "", budgetBytes);
        }
    }
    return file;
}

std::string ReadFileWithin(const std::string& what, const std::string& path, uint64_t budgetBytes) {
    return InputFile(what, path, budgetBytes).ReadAll();
}

}  // namespace quorvane
