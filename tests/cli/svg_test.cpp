/*
 * Checks the --svg option of the run and divide commands through CallCli, which hands back exit
 * code, output and error text. A fixture gives each test an empty folder; a command is pointed at
 * a path inside it, and the test then inspects the file, the printed text and the folder listing.
 * Success must leave the picture and nothing else, with printed output equal to a call without
 * --svg. Failure must leave the folder as it was.
 */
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
        // The process id and test name keep tests running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("quorvane-svg-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run can leave a folder under a reused process id; remove_all accepts a missing
        // path, so the usual first run passes here too.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

    fs::path dir;
};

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
        std::size_t labels;  // position labels besides the three titles
    };
    // For divide, 3 titles and 6 position labels make 9 texts; the 0 for run means its text count
    // is not checked.
    const Case cases[] = {{"run", RunInput(), 0}, {"divide", DivideWithTruth(), 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const fs::path file = dir / (std::string(c.command) + ".svg");
        {
            // The target already exists with content that is not XML, so the parse below succeeds
            // only if saving replaces it.
            std::ofstream stale(file);
            stale << "an older picture";
        }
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
            EXPECT_EQ(xml.Texts.size(), 3 + c.labels);
        }
    }
    // Only the two pictures: no temporary file is left beside them.
    std::vector<std::string> files = Files();
    // directory_iterator gives names in no fixed order, so they are sorted before comparing.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"divide.svg", "run.svg"}));
}

TEST_F(cliSvg, AFileThatCannotBeWrittenExitsTwoWithOneLineAndNoOutput) {
    // Two different failures: a parent folder that does not exist, and a target that is itself a
    // directory.
    const fs::path cases[] = {dir / "no-such-folder" / "x.svg", dir};
    for (const fs::path& target : cases) {
        SCOPED_TRACE(target.string());
        const CliResult r = CallCli({"run", "--svg", target.string(), "-"}, RunInput().dump());
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_TRUE(IsOneErrorLine(r.Err)) << r.Err;
        EXPECT_NE(r.Err.find("file \"" + target.string() + "\""), std::string::npos) << r.Err;
    }
    // The second target was this folder itself, which must survive, still empty.
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorvane::cli::testing
