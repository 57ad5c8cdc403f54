#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

namespace fs = std::filesystem;

// The real program, run through the shell with its streams in files.
class cliExecutable : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quorvane-cli-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }

    static std::string Slurp(const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    // Runs `quorvane-cli <args>` with standard input from `stdinFile`; returns the exit status.
    int Run(const std::string& args, const fs::path& stdinFile) {
        const std::string command = std::string("'") + QUORVANE_CLI_PATH + "' " + args + " < '" + stdinFile.string() +
                                    "' > '" + (dir_ / "out").string() + "' 2> '" + (dir_ / "err").string() + "'";
        const int status = std::system(command.c_str());
        out = Slurp(dir_ / "out");
        err = Slurp(dir_ / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
    std::string out;
    std::string err;
};

TEST_F(cliExecutable, DividesAFileAndReadsStandardInput) {
    const fs::path input = Write("small.json", SmallDivideInput().dump());
    const fs::path empty = Write("empty", "");
    ASSERT_EQ(Run("divide '" + input.string() + "'", empty), 0) << err;
    EXPECT_EQ(err, "");
    const json doc = json::parse(out);
    EXPECT_EQ(doc.at("cost").get<int64_t>(), -30);
    EXPECT_EQ(Ints(doc.at("positions")), (std::vector<int32_t>{1, 5, 9}));

    const fs::path run = Write("run.json", R"j({"params": "200 (Standard)", "pattern": [3, 11], "noise": 0,
                                                 "known": false, "seed": 3})j");
    ASSERT_EQ(Run("run -", run), 0) << err;
    EXPECT_EQ(json::parse(out).at("status"), "Completed");
}

TEST_F(cliExecutable, BadInputExitsTwoWithOneLineOnStandardError) {
    const fs::path input = Write("bad.json", R"({"preset": 200, "pattern": [3, 11], "noise": "loud", "seed": 1})");
    EXPECT_EQ(Run("generate -", input), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "quorvane-cli: field \"noise\": must be an integer from 0 to 2147483647\n");
}

}  // namespace
}  // namespace quorvane::cli::testing
