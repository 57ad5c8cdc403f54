#include "io/files/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/input_error.h"
#include "io/files/append_file.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriteFileAtomically, WritesOrReplacesAWholeFileAndLeavesNothingElse) {
    const fs::path dir = fs::temp_directory_path() / ("quorvane-atomic-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "picture.svg";
    struct Case {
        fs::path target;
        std::string text;
        bool written;
    };
    const Case cases[] = {
        {file, "first", true},    {file, std::string(1 << 20, 'x'), true},  // a longer text replaces a shorter one
        {file, "", true},         {dir / "missing" / "x.svg", "lost", false},
        {dir, "a folder", false}, {"", "no name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        const std::string problem = WriteFileAtomically(c.target.string(), c.text);
        EXPECT_EQ(problem.empty(), c.written) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        if (c.written) {
            EXPECT_EQ(Read(c.target), c.text);
        }
        int files = 0;
        for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(dir)) {
            ++files;
        }
        EXPECT_EQ(files, 1) << "a temporary file was left behind";
    }
    fs::remove_all(dir);
}

// A fresh folder of its own for a test, removed at the end.
struct Folder {
    explicit Folder(const std::string& name)
        : Path(fs::temp_directory_path() / ("quorvane-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~Folder() { fs::remove_all(Path); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(Path)) names.push_back(e.path().filename().string());
        return names;
    }
    fs::path Path;
};

TEST(WriteFileAtomically, AReplacedFileKeepsItsPermissions) {
    const Folder folder("atomic-mode");
    const fs::path file = folder.Path / "rows.csv";
    ASSERT_EQ(WriteFileAtomically(file.string(), "first"), "");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(WriteFileAtomically(file.string(), "second"), "");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Read(file), "second");
}

// Writers killed at any moment, again and again: the file is the old text or a whole new one, and
// once another write of it has run, nothing else is left in the folder.
TEST(WriteFileAtomically, WritersKilledMidwayLeaveNothingBehind) {
    const Folder folder("atomic-kill");
    const fs::path file = folder.Path / "study.csv";
    const std::string old = "old";
    ASSERT_EQ(WriteFileAtomically(file.string(), old), "");
    const std::string text(8 << 20, 'n');
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) WriteFileAtomically(file.string(), text);
        }
        ::usleep(static_cast<useconds_t>(2000 + 7000 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = Read(file);
        EXPECT_TRUE(now == old || now == text) << now.size() << " bytes";
    }
    // A name left by a writer long gone, as a kill between naming and renaming leaves it.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    std::ofstream(folder.Path / (".study.csv.tmp-" + std::to_string(gone) + "-0")) << "litter";
    ASSERT_EQ(WriteFileAtomically(file.string(), "last"), "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"study.csv"});
    EXPECT_EQ(Read(file), "last");
}

// What a path is now: a regular file's text, or the kind of thing it is (a link is told apart).
std::string Kind(const fs::path& path) {
    const fs::file_status st = fs::symlink_status(path);
    switch (st.type()) {
        case fs::file_type::regular:
            return "file:" + Read(path);
        case fs::file_type::symlink:
            return "link";
        case fs::file_type::fifo:
            return "fifo";
        case fs::file_type::character:
            return "device";
        case fs::file_type::directory:
            return "folder";
        case fs::file_type::not_found:
            return "none";
        default:
            return "other";
    }
}

// Only a regular file (or a new name) takes a whole-file write or appended rows: a device, a pipe
// or a folder is refused and stays what it was, a full device is an error, and a symbolic link
// is written through to the file it names and stays a link.
TEST(WriteFileAtomically, OnlyRegularFilesAreWrittenAndLinksAreWrittenThrough) {
    const Folder folder("atomic-kinds");
    const fs::path dir = folder.Path;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "old.txt") << "old";
    fs::create_symlink("old.txt", dir / "link");
    fs::create_symlink(dir / "new.txt", dir / "dangling");
    fs::create_symlink("fifo", dir / "to-fifo");
    // A device of its own that writes fail on as they fail on /dev/full, where the test may make one.
    const bool device = ::mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    struct Case {
        const char* name;
        bool written;
        const char* through;  // the file that holds the text afterwards
        const char* problem;
        const char* stays;  // what the name itself is afterwards
    };
    const Case cases[] = {
        {"fifo", false, nullptr, "it is a pipe, not a regular file", "fifo"},
        {"folder", false, nullptr, "a folder", "folder"},
        {"to-fifo", false, nullptr, "it is a pipe", "link"},
        {"link", true, "old.txt", "", "link"},
        {"dangling", true, "new.txt", "", "link"},
        {"full", false, nullptr, "it is a device, not a regular file", "device"},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) == "full" && !device) continue;
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        const std::string problem = WriteFileAtomically(path, "text");
        EXPECT_EQ(problem.empty(), c.written) << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(Kind(dir / c.name), c.stays);
        if (c.through != nullptr) {
            EXPECT_EQ(Read(dir / c.through), "text");
        }
        // Rows appended and the check made before any work agree with the whole-file write.
        bool appended = true;
        try {
            AppendFile rows(path);
            rows.Append("row\n");
            rows.Close();
        } catch (const InputError& e) {
            appended = false;
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
        EXPECT_EQ(appended, c.written);
        EXPECT_EQ(Kind(dir / c.name), c.stays);
        bool writable = true;
        try {
            RequireWritable(path);
        } catch (const InputError&) {
            writable = false;
        }
        EXPECT_EQ(writable, c.written);
    }
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

// A set of files changes whole or not at all: one that cannot be written leaves every other as it
// was (and no temporary name behind), and two names of one file are refused.
TEST(WriteFilesAtomically, AllFilesChangeOrNone) {
    const Folder folder("atomic-set");
    const fs::path dir = folder.Path;
    std::ofstream(dir / "rows.csv") << "old rows";
    std::ofstream(dir / "rows.csv.study.json") << "old sidecar";
    fs::create_symlink("rows.csv", dir / "same.csv");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const std::string rows = (dir / "rows.csv").string();
    const std::string sidecar = (dir / "rows.csv.study.json").string();
    struct Case {
        std::vector<FileToWrite> files;
        const char* problem;
    };
    const Case refused[] = {
        {{{sidecar, "new sidecar"}, {rows, "new rows"}, {(dir / "missing" / "x.svg").string(), "picture"}},
         "x.svg\": cannot be created"},
        {{{sidecar, "new sidecar"}, {rows, "new rows"}, {(dir / "fifo").string(), "picture"}}, "it is a pipe"},
        {{{rows, "new rows"}, {(dir / "same.csv").string(), "picture"}}, "is the same file as"},
        {{{rows, "new rows"}, {(dir / "." / "rows.csv").string(), "picture"}}, "is the same file as"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.problem);
        const std::string problem = WriteFilesAtomically(c.files);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(Read(rows), "old rows");
        EXPECT_EQ(Read(sidecar), "old sidecar");
        EXPECT_EQ(folder.Names().size(), 4u);
    }
    ASSERT_EQ(WriteFilesAtomically({{sidecar, "new sidecar"}, {rows, "new rows"}, {(dir / "x.svg").string(), "pic"}}),
              "");
    EXPECT_EQ(Read(rows), "new rows");
    EXPECT_EQ(Read(sidecar), "new sidecar");
    EXPECT_EQ(Read(dir / "x.svg"), "pic");
    EXPECT_EQ(Kind(dir / "same.csv"), "link");
    EXPECT_EQ(folder.Names().size(), 5u);
}

}  // namespace
}  // namespace quorvane
