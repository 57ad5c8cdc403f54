/*
 * Runs WriteFileAtomically over a list of targets in one temporary folder. An empty result means
 * the file was written and must read back byte for byte; any other is a problem told in one line.
 * The cases run in order on the same picture.svg, so each refusal happens with a file already
 * there.
 */
#include "io/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so after the empty text is written it is
// the count of files that shows the file exists.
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

}  // namespace
}  // namespace quorvane
