#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "formats/sound_file.h"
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

    // Starts `quorvane-cli <args>` with its standard streams on files; the process id, or -1.
    pid_t Start(const std::vector<std::string>& args, const fs::path& stdinFile) const {
        const std::string in = stdinFile.string();
        const std::string outPath = (dir_ / "out").string();
        const std::string errPath = (dir_ / "err").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words = {QUORVANE_CLI_PATH};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, QUORVANE_CLI_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // Reads what a process started by Start left in its output files.
    void Collect() {
        out = Slurp(dir_ / "out");
        err = Slurp(dir_ / "err");
    }

    fs::path dir_;
    std::string out;
    std::string err;
};

// True once the process has its own handler for `signal` (SigCgt in /proc/<pid>/status).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("SigCgt:")) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

// User and system processor time the process has used, in clock ticks (/proc/<pid>/stat).
long long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name's closing parenthesis start with field 3, the state;
    // utime and stime are fields 14 and 15.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    return f.size() > 12 ? std::stoll(f[11]) + std::stoll(f[12]) : 0;
}

// A division of N samples with one letter of FragLen samples: its local costs alone are about
// N FragLen multiply-adds, which keeps it busy long after its input has been read. The samples
// run to a hundred million, so that no product fits the vector kernels' narrow lanes and every
// build, the optimised one too, takes seconds over them.
json LongDivideInput(int32_t n, int32_t fragLen) {
    std::vector<int32_t> observable(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        observable[static_cast<std::size_t>(i)] = static_cast<int32_t>(((int64_t{i} * 7919) % 201 - 100) * 1000000);
    }
    std::vector<int32_t> letter(static_cast<std::size_t>(fragLen));
    for (int32_t j = 0; j < fragLen; ++j) {
        letter[static_cast<std::size_t>(j)] = j % 50 - 25;
    }
    return {{"geometry",
             {{"N", n},
              {"FragLen", fragLen},
              {"TMin", fragLen + 1},
              {"TMax", n / 2},
              {"AMin", 0},
              {"AMid", n / 8},
              {"BMid", n - n / 4},
              {"BMax", n - fragLen}}},
            {"letters", {letter}},
            {"pattern", {1}},
            {"observable", observable},
            {"known", false}};
}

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

// Inputs that open but cannot be read: the error names the input and the system's reason, exit 2,
// and nothing on standard output.
TEST_F(cliExecutable, UnreadableInputIsNamedWithItsReason) {
    struct Case {
        const char* Name;
        std::string Command;  // the shell's words after the program, redirections included
        std::string Line;
    };
    const Case cases[] = {
        {"directory as standard input", "run - < '" + dir_.string() + "'",
         "quorvane-cli: input: standard input: cannot be read: Is a directory\n"},
        {"closed standard input", "divide - <&-",
         "quorvane-cli: input: standard input: cannot be read: Bad file descriptor\n"},
        {"a file whose reads fail", "generate /proc/self/mem < /dev/null",
         "quorvane-cli: file \"/proc/self/mem\": cannot be read: Input/output error\n"},
        {"a file that cannot be opened", "run '" + (dir_ / "none.json").string() + "' < /dev/null",
         "quorvane-cli: file \"" + (dir_ / "none.json").string() + "\": cannot be opened: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string command = std::string("'") + QUORVANE_CLI_PATH + "' " + c.Command + " > '" +
                                    (dir_ / "out").string() + "' 2> '" + (dir_ / "err").string() + "'";
        const int status = std::system(command.c_str());
        Collect();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, c.Line);
    }
}

// Ctrl-C (or a polite kill) while a long command works: it ends with 128 + the signal, prints no
// document, and says on one line that it was interrupted. The signal is sent once the program has
// its handler and has used a second of processor time, by when it has read its input; its work
// takes far longer than that.
TEST_F(cliExecutable, InterruptedCommandPrintsNoDocument) {
    struct Case {
        const char* Name;
        const char* Command;
        json Input;
        int Signal;
    };
    const Case cases[] = {
        {"divide, Ctrl-C", "divide", LongDivideInput(400000, 20000), SIGINT},
        {"run, Ctrl-C",
         "run",
         // Four million samples and thirty letters, with noise so loud that no local cost fits
         // the narrow vector lanes: two seconds of work even in the optimised build, in 210 MB.
         {{"params", "Another"},
          {"geometry", {{"AMid", 115}, {"BMid", 3999865}, {"BMax", 3999980}, {"TMin", 40}, {"TMax", 135}}},
          {"pattern",
           {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19}},
          {"noise", 100000000},
          {"known", false},
          {"seed", 5}},
         SIGINT},
        {"divide, kill", "divide", LongDivideInput(400000, 20000), SIGTERM},
    };
    const long long second = ::sysconf(_SC_CLK_TCK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path input = Write("long.json", c.Input.dump());
        const pid_t pid = Start({c.Command, input.string()}, Write("empty", ""));
        ASSERT_GT(pid, 0);
        int status = 0;
        bool ended = false;
        while (!ended && !(Catches(pid, c.Signal) && CpuTicks(pid) >= second)) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            ::usleep(20000);
        }
        ASSERT_FALSE(ended) << "the command ended before it could be interrupted";
        ASSERT_EQ(::kill(pid, c.Signal), 0);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        Collect();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.Signal);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "quorvane-cli: interrupted\n");
    }
}

// Under AddressSanitizer a process's memory holds the sanitizer's shadow and the freed blocks it
// keeps back, so peaks say nothing of the program's own use there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeaksMeasured = false;
#else
constexpr bool kPeaksMeasured = true;
#endif

// Runs `command` in bash with its output in files; the exit status and the peak resident memory in
// KiB of the largest process it ran.
std::pair<int, long> RunMeasured(const std::string& command) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// A sequence is read once, as it comes, from whatever its path names: a pipe as /dev/stdin or as
// bash's <(...), a FIFO without a sound file's name and a WAV file through a pipe give every sample
// a regular file gives; a device or a folder is bounded by the budget as it is read, not read on.
TEST_F(cliExecutable, ASequenceIsReadOnceFromPipesAndBoundedOnDevices) {
    std::string text;
    std::vector<int16_t> wav;
    for (int i = 0; i < 20000; ++i) {
        text += std::to_string(i * 7919 % 201 - 100) + "\n";
        wav.push_back(static_cast<int16_t>(i * 7919 % 201 - 100));
    }
    const fs::path seq = Write("seq.txt", text);
    const std::string sound = (dir_ / "s.wav").string();
    WriteSoundFile(sound, wav, 1, 8000);
    const fs::path doc = Write("doc.json", R"j({"geometry": {"TMin": 45, "TMax": 150, "AMin": 0, "AMid": 95,
        "BMid": 19000}, "alphabet": "standard", "pattern": [1, 2], "known": false})j");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    const std::string cli = std::string("'") + QUORVANE_CLI_PATH + "' divide '" + doc.string() + "' ";
    const std::string files = " > '" + (dir_ / "out").string() + "' 2> '" + (dir_ / "err").string() + "'";
    const std::string s = "'" + seq.string() + "'";
    struct Case {
        const char* name;
        std::string command;
    };
    const Case read[] = {
        {"a pipe as /dev/stdin", "cat " + s + " | " + cli + "--sequence /dev/stdin" + files},
        {"bash's <(...)", cli + "--sequence <(cat " + s + ")" + files},
        {"a FIFO", "(cat " + s + " > '" + (dir_ / "fifo").string() + "' &); " + cli + "--sequence '" +
                       (dir_ / "fifo").string() + "'" + files},
        {"a WAV file through a pipe", "cat '" + sound + "' | " + cli + "--sequence /dev/stdin" + files},
        {"the WAV file itself", cli + "--sequence '" + sound + "'" + files},
    };
    for (const Case& c : read) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunMeasured(c.command).first, 0) << Slurp(dir_ / "err");
        const json answer = json::parse(Slurp(dir_ / "out"), nullptr, false);
        ASSERT_TRUE(answer.is_object());
        EXPECT_EQ(answer.at("samples").size(), 20000u);
    }
    // 64 MiB of budget: what is refused is refused once its text passes what the budget leaves
    // beside the process's own few MiB, so it peaks within the budget, however much the device or
    // folder claims.
    const Case bounded[] = {
        {"--sequence /dev/zero", cli + "--sequence /dev/zero" + files},
        {"--letters /dev/zero", cli + "--letters /dev/zero" + files},
        {"a folder on standard input",
         "'" + std::string(QUORVANE_CLI_PATH) + "' run - < '" + dir_.string() + "'" + files},
        {"a folder as --sequence", cli + "--sequence '" + dir_.string() + "'" + files},
    };
    for (const Case& c : bounded) {
        SCOPED_TRACE(c.name);
        const auto [status, peakKib] = RunMeasured("export QUORVANE_MEMORY_BUDGET_MIB=64; " + c.command);
        EXPECT_EQ(status, 2);
        if (kPeaksMeasured) {
            EXPECT_LE(peakKib, 64 * 1024) << Slurp(dir_ / "err");
        }
        EXPECT_TRUE(IsOneErrorLine(Slurp(dir_ / "err"))) << Slurp(dir_ / "err");
    }
}

// One price for reading a file of samples or letters: the text, the samples or letters it gives
// and the copy they go into stay, with the process's own few MiB, within the budget, whether the
// text comes from a file or a pipe and whatever refuses it.
TEST_F(cliExecutable, ReadingSamplesAndLettersKeepsTheBudget) {
    std::string samples;
    for (int i = 0; i < 5000000; ++i) samples += "5\n";
    const fs::path seq = Write("samples.txt", samples);
    samples.clear();
    samples.shrink_to_fit();
    WriteSoundFile((dir_ / "long.wav").string(), std::vector<int16_t>(5000000, 5), 1, 8000);
    std::string letters;
    for (int l = 0; l < 10; ++l) {
        for (int i = 0; i < 100000; ++i) letters += i == 0 ? "7" : ",7";
        letters += "\n";
    }
    Write("letters.csv", letters);
    const fs::path doc = Write("doc.json", R"j({"geometry": {"TMin": 45, "TMax": 150, "AMin": 0, "AMid": 95,
        "BMid": 19000}, "alphabet": "standard", "pattern": [1, 2], "known": false})j");
    const fs::path own = Write("own.json", R"j({"geometry": {"TMin": 45, "TMax": 150, "AMin": 0, "AMid": 95,
        "BMid": 19000}, "pattern": [1, 2], "known": false, "observable": [1, 2, 3]})j");
    const std::string cli = std::string("'") + QUORVANE_CLI_PATH + "' divide ";
    const std::string files = " > '" + (dir_ / "out").string() + "' 2> '" + (dir_ / "err").string() + "'";
    struct Case {
        const char* name;
        std::string command;
    };
    const Case cases[] = {
        {"5 million samples from a file", cli + "'" + doc.string() + "' --sequence '" + seq.string() + "'" + files},
        {"5 million samples through a pipe",
         "cat '" + seq.string() + "' | " + cli + "'" + doc.string() + "' --sequence /dev/stdin" + files},
        {"a WAV file of 5 million frames",
         cli + "'" + doc.string() + "' --sequence '" + (dir_ / "long.wav").string() + "'" + files},
        {"10 letters of 100,000 samples",
         cli + "'" + own.string() + "' --letters '" + (dir_ / "letters.csv").string() + "'" + files},
    };
    constexpr long kBudgetMib = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, peakKib] =
            RunMeasured("export QUORVANE_MEMORY_BUDGET_MIB=" + std::to_string(kBudgetMib) + "; " + c.command);
        EXPECT_EQ(status, 2) << Slurp(dir_ / "err");
        EXPECT_NE(Slurp(dir_ / "err").find("would not fit in memory"), std::string::npos) << Slurp(dir_ / "err");
        if (kPeaksMeasured) {
            EXPECT_LE(peakKib, kBudgetMib * 1024) << Slurp(dir_ / "err");
        }
    }
}

// One price for reading a document: the parse's own work, a long number or string held whole,
// deep nesting and many small objects, is told from the text before any tree is built, so what it
// would take past the budget is refused within the budget, the process's own few MiB included.
TEST_F(cliExecutable, ReadingADocumentKeepsTheBudget) {
    const fs::path number = Write("number.json", R"({"unknown": )" + std::string(100000000, '7') + "}");
    const fs::path nested =
        Write("nested.json", R"({"unknown": )" + std::string(1000000, '[') + std::string(1000000, ']') + "}");
    std::string objects = R"({"unknown": [{})";
    for (int i = 1; i < 900000; ++i) objects += ",{}";
    const fs::path empties = Write("objects.json", objects + "]}");
    objects = {};
    const fs::path text = Write("string.json", R"({"unknown": ")" + std::string(std::size_t{50} << 20, 'a') + "\"}");
    const std::string cli = std::string("'") + QUORVANE_CLI_PATH + "' divide ";
    const std::string files = " > '" + (dir_ / "out").string() + "' 2> '" + (dir_ / "err").string() + "'";
    const auto quoted = [](const fs::path& p) { return "'" + p.string() + "'"; };
    struct Case {
        const char* name;
        long budgetMib;
        std::string command;
    };
    const Case cases[] = {
        {"a number of 10^8 digits", 256, cli + quoted(number) + files},
        {"the same through a pipe", 64, "cat " + quoted(number) + " | " + cli + "-" + files},
        {"10^6 nested arrays", 64, cli + quoted(nested) + files},
        {"900,000 empty objects", 64, cli + quoted(empties) + files},
        {"a 50 MiB string", 128, cli + quoted(text) + files},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, peakKib] =
            RunMeasured("export QUORVANE_MEMORY_BUDGET_MIB=" + std::to_string(c.budgetMib) + "; " + c.command);
        const std::string refusal = Slurp(dir_ / "err");
        EXPECT_EQ(status, 2) << refusal;
        EXPECT_NE(refusal.find("would not fit in memory"), std::string::npos) << refusal;
        EXPECT_TRUE(IsOneErrorLine(refusal)) << refusal;
        if (kPeaksMeasured) {
            EXPECT_LE(peakKib, c.budgetMib * 1024) << refusal;
        }
    }
}

}  // namespace
}  // namespace quorvane::cli::testing
