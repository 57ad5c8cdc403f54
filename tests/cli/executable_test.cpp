#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// Ctrl-C in the middle of a long study: the tool stops after the trials running, keeps every
// trial it finished, whole, and says how to go on. With one noise level trial j is the same in a
// study of any length, so the rows kept are exactly a shorter study's.
TEST_F(cliExecutable, InterruptedStudyKeepsEveryFinishedTrial) {
    const std::string study = R"j({"params": "200 (Standard)", "pattern": [3, 11], "noise": [100],
                                   "counts": ["known", "unknown"], "trials": 100000000, "seed": 5})j";
    Write("long.json", study);
    const std::string csv = (dir_ / "long.csv").string();
    const std::string input = (dir_ / "long.json").string();
    const std::string errPath = (dir_ / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {QUORVANE_CLI_PATH, "study", input, "--csv", csv, "--threads", "2"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Waits for some rows, with a deadline so a broken tool fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto lineCount = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    while (lineCount(Slurp(csv)) < 7 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);

    const std::string rows = Slurp(csv);
    const auto lines = lineCount(rows);
    ASSERT_TRUE(rows.ends_with("\n"));
    ASSERT_EQ((lines - 1) % 2, 0) << "a trial without its unknown row";
    const int64_t trials = (lines - 1) / 2;
    EXPECT_GE(trials, 3);
    EXPECT_EQ(Slurp(errPath), "quorvane-cli: interrupted: " + std::to_string(trials) +
                                  " of 100000000 trials kept in \"" + csv + "\"; --resume continues\n");

    nlohmann::json shorter = nlohmann::json::parse(study);
    shorter["trials"] = trials;
    const fs::path shortInput = Write("short.json", shorter.dump());
    ASSERT_EQ(Run("study - --csv '" + (dir_ / "short.csv").string() + "'", shortInput), 0) << err;
    EXPECT_EQ(Slurp(dir_ / "short.csv"), rows);
}

}  // namespace
}  // namespace quorvane::cli::testing
