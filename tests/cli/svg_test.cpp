/*
 * Exercises the command line's --svg option from the outside: each test feeds a JSON input to
 * CallCli, then judges the exit code, both output streams and the files left on disk. The fixture
 * gives each test an empty folder, and the input builders supply small documents that tests adjust
 * before sending. Pictures are read back and summarised as XML, so checks rest on the root element
 * and the texts, not on exact drawing bytes. Failing cases must print one error line, give code 2
 * and leave the folder's contents as they were.
 */
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/cli/cli_test_support.h"
#include "tests/support/xml_summary.h"

namespace quorvane::cli::testing {
namespace {

namespace fs = std::filesystem;

// A folder of its own, removed afterwards, so the test can see every file a command leaves.
class cliSvg : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("quorvane-svg-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed earlier run with the same process id could have left files here, and they would
        // upset the exact file lists checked below.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Names come in whatever order the directory iterator yields, so a caller expecting more than
    // one must sort them.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

    fs::path dir;
};

// The seed is fixed because one test runs this input twice and needs identical output both times.
json RunInput() {
    return {{"params", "200 (Standard)"}, {"pattern", {3, 11}}, {"noise", 30}, {"known", true}, {"seed", 9}};
}

json DivideWithTruth() {
    json input = SmallDivideInput();
    input["truth"] = {{"positions", {1, 5, 9}}, {"series_ends", {2, 3}}};
    return input;
}

TEST_F(cliSvg, RunAndDivideSaveTheResultsPictureAndPrintTheSameDocument) {
    struct Case {
        const char* command;
        json input;
        // Zero means the number of texts is not checked for that command.
        std::size_t labels;  // position labels besides the three titles
    };
    const Case cases[] = {{"run", RunInput(), 0}, {"divide", DivideWithTruth(), 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The target already exists with text that is not XML. If the command failed to replace
        // it, the parse below would fail. The inner block closes the stream, so the old text is on
        // disk before the command starts.
        const fs::path file = dir / (std::string(c.command) + ".svg");
        {
            std::ofstream stale(file);
            stale << "an older picture";
        }
        // The run without --svg is the reference: asking for a picture must not change a byte of
        // the JSON on standard output.
        const CliResult plain = CallCli({c.command, "-"}, c.input.dump());
        const CliResult saved = CallCli({c.command, "--svg", file.string(), "-"}, c.input.dump());
        ASSERT_EQ(saved.Code, 0) << saved.Err;
        EXPECT_EQ(saved.Out, plain.Out);
        const quorvane::testing::XmlSummary xml = quorvane::testing::SummariseXml(Read(file));
        ASSERT_TRUE(xml.WellFormed) << xml.Error;
        EXPECT_EQ(xml.Root, "svg");
        for (const char* title : {"Unobservable Sequence", "Observable Sequence", "Estimation"}) {
            EXPECT_NE(std::find(xml.Texts.begin(), xml.Texts.end(), title), xml.Texts.end()) << title;
        }
        if (c.labels > 0) {
            // An exact count, so a missing or an extra label fails: for divide, 3 titles + 6
            // labels = 9 texts.
            EXPECT_EQ(xml.Texts.size(), 3 + c.labels);
        }
    }
    // Only the two pictures: no temporary file is left beside them.
    std::vector<std::string> files = Files();
    // Directory order is unspecified, so the names are sorted before the comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"divide.svg", "run.svg"}));
}

TEST_F(cliSvg, ARecognizedWordsPictureNamesEachEstimatedSeriesLetter) {
    json input = RunInput();
    input["noise"] = 0;
    // Letter 7 is offered as a candidate but is not in the pattern 3, 11, so the reading has to
    // choose among the letters.
    input["recognize"] = {{"length", 2}, {"letters", {3, 7, 11}}};
    const fs::path file = dir / "read.svg";
    const CliResult r = CallCli({"run", "--svg", file.string(), "-"}, input.dump());
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The labels looked for below come from the word the command printed, which ties the picture
    // to the JSON. The assertion after it also keeps that loop from running over an empty word.
    const std::vector<int32_t> word = Ints(json::parse(r.Out)["estimation"]["word"]);
    ASSERT_EQ(word, (std::vector<int32_t>{3, 11})) << "read exactly at noise 0";
    const quorvane::testing::XmlSummary xml = quorvane::testing::SummariseXml(Read(file));
    ASSERT_TRUE(xml.WellFormed) << xml.Error;
    for (const int32_t letter : word) {
        const std::string label = "letter " + std::to_string(letter);
        EXPECT_NE(std::find(xml.Texts.begin(), xml.Texts.end(), label), xml.Texts.end()) << label;
    }
    // Told its pattern, the run's picture names no letters.
    const CliResult told = CallCli({"run", "--svg", (dir / "told.svg").string(), "-"}, RunInput().dump());
    ASSERT_EQ(told.Code, 0) << told.Err;
    // Texts is a data member, so binding the loop to it keeps the temporary summary alive until
    // the loop ends.
    for (const std::string& text : quorvane::testing::SummariseXml(Read(dir / "told.svg")).Texts) {
        EXPECT_FALSE(text.starts_with("letter ")) << text;
    }
}

TEST_F(cliSvg, AFileThatCannotBeWrittenExitsTwoWithOneLineAndNoOutput) {
    // Two ways to fail: the parent folder does not exist, and the target is itself a folder.
    const fs::path cases[] = {dir / "no-such-folder" / "x.svg", dir};
    for (const fs::path& target : cases) {
        SCOPED_TRACE(target.string());
        const CliResult r = CallCli({"run", "--svg", target.string(), "-"}, RunInput().dump());
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_TRUE(IsOneErrorLine(r.Err)) << r.Err;
        // The message must quote the path just as it was given on the command line.
        EXPECT_NE(r.Err.find("file \"" + target.string() + "\""), std::string::npos) << r.Err;
    }
    EXPECT_TRUE(fs::is_directory(dir));
    // An empty list shows that the command neither created the missing folder nor left a partial
    // or temporary file.
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

// The picture goes only to a regular file or a new name: a pipe or a device stays what it was and
// the command exits 2, a link is written through and stays a link, and an output that is one of
// the command's inputs, however it is spelt, is refused before any work.
TEST_F(cliSvg, ThePictureGoesOnlyToARegularFileAndNeverOverAnInput) {
    // Nothing reads this pipe, so a command that simply opened it for writing would hang; the
    // refusal has to come before the open.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // Making a device node needs privileges, so the result is kept and the device case is added
    // only where the call succeeded.
    const bool device = ::mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    // The link's target is relative to the link's own folder and does not exist yet, so the
    // command has to create picture.svg through it.
    fs::create_symlink("picture.svg", dir / "link.svg");
    std::ofstream(dir / "in.json") << RunInput().dump();
    std::ofstream(dir / "seq.txt") << "0\n3\n1\n0\n0\n-2\n3\n0\n0\n-2\n2\n0\n";
    json divide = SmallDivideInput();
    // The observable sequence is taken out of the document because --sequence supplies it from
    // seq.txt.
    divide.erase("observable");
    std::ofstream(dir / "divide.json") << divide.dump();
    const std::string in = (dir / "in.json").string();
    struct Case {
        std::vector<std::string> args;
        const char* problem;  // nullptr: written
    };
    // The path with the extra "." names the same file as the input but differs as text, so
    // comparing strings would not catch it. Only the link case expects success.
    std::vector<Case> cases = {
        {{"run", "--svg", (dir / "fifo").string(), in}, "it is a pipe, not a regular file"},
        {{"run", "--svg", in, in}, "is the input"},
        {{"run", "--svg", (dir / "." / "in.json").string(), in}, "is the input"},
        {{"run", "--svg", "-", in}, "standard output carries the JSON document"},
        {{"divide", (dir / "divide.json").string(), "--sequence", (dir / "seq.txt").string(), "--svg",
          (dir / "seq.txt").string()},
         "is the --sequence"},
        {{"run", "--svg", (dir / "link.svg").string(), in}, nullptr},
    };
    if (device) cases.push_back({{"run", "--svg", (dir / "full").string(), in}, "it is a device"});
    for (const Case& c : cases) {
        // Argument 2 is the picture's target in the run cases and the --sequence flag in the
        // divide case.
        SCOPED_TRACE(c.args.at(2));
        const CliResult r = CallCli(c.args);
        if (c.problem == nullptr) {
            EXPECT_EQ(r.Code, 0) << r.Err;
            continue;
        }
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_TRUE(IsOneErrorLine(r.Err)) << r.Err;
        EXPECT_NE(r.Err.find(c.problem), std::string::npos) << r.Err;
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_TRUE(!device || fs::is_character_file(dir / "full"));
    // Renaming a finished file over the link would have replaced it with a regular file, so the
    // link and its target are checked separately.
    EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
    EXPECT_TRUE(Read(dir / "picture.svg").starts_with("<?xml")) << Read(dir / "picture.svg").substr(0, 40);
    EXPECT_EQ(json::parse(Read(dir / "in.json")), RunInput());
    EXPECT_EQ(Read(dir / "seq.txt"), "0\n3\n1\n0\n0\n-2\n3\n0\n0\n-2\n2\n0\n");
}

}  // namespace
}  // namespace quorvane::cli::testing
