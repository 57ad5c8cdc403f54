#include "io/files/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace quorvane
