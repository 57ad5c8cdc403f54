/*
 * Drives the command with an alphabet given by the user instead of the built-in one. The letters
 * and the base input are shared: each test edits a copy of that input, or writes its own small
 * files, and then looks at the printed document or the error line. The noise-free test chains the
 * commands, as what `run` prints becomes the files `divide` reads and both answers must agree. The
 * others cover a study on the same letters, input refused with exit code 2, and runs that stop
 * because their costs outgrow 64 bits.
 */
#include "tests/support/own_letters.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/alphabet.h"
#include "formats/letter_file.h"
#include "formats/sound_file.h"
#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

namespace fs = std::filesystem;

// Letters of 32 samples, and bounds the dialog accepts for them.
const std::vector<std::vector<int32_t>> kLetters = quorvane::testing::OwnLetters(6, 32);

// The geometry leaves out N and FragLen because they follow from the letters: FragLen is 32 and N
// is BMax + FragLen = 480 + 32 = 512. The pattern counts letters from 1, so 4, 1, 6 uses the first
// and the last of the six.
json OwnRun(int32_t noise, bool known) {
    return {
        {"params", "Another"}, {"geometry", {{"AMid", 95}, {"BMid", 420}, {"BMax", 480}, {"TMin", 45}, {"TMax", 150}}},
        {"letters", kLetters}, {"pattern", {4, 1, 6}},
        {"noise", noise},      {"known", known},
        {"seed", 2024}};
}

// Gives each test a directory of its own for the files it passes by path, and removes it with all
// its contents afterwards.
class cliOwnLetters : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time, in one binary
        // or several, from sharing or deleting each other's files.
        dir_ = fs::temp_directory_path() / ("quorvane-letters-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Subdirectories are not created: for a name such as "none/x.txt" nothing is
    // written and the path returned names no file, which a refusal case below relies on.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir_;
};

// The generator renders the user's letters, and at noise 0 both divisions give back exactly what it
// placed: through `run`, and through `divide` reading the same samples and letters from files.
TEST_F(cliOwnLetters, RunAndDivideFromFilesRecoverANoiseFreeSeriesExactly) {
    // Writing the letters out in the tool's own file format makes `divide` read them back, so the
    // comparison covers that round trip too.
    const std::string letters = Write("letters.csv", LetterFileText(*OwnAlphabet(kLetters)));
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "known" : "unknown");
        const json run = RunOk("run", OwnRun(0, known));
        ASSERT_EQ(run.at("status"), "Completed") << run.at("message");
        EXPECT_EQ(run.at("geometry").at("FragLen"), 32);
        EXPECT_EQ(run.at("geometry").at("N"), 512);
        EXPECT_EQ(run.at("estimation").at("positions"), run.at("positions"));
        EXPECT_EQ(run.at("estimation").at("series_ends"), run.at("series_ends"));
        // The first fragment shows the pattern's first letter as it is.
        const int32_t first = run.at("positions")[0].get<int32_t>();
        const std::vector<int32_t> samples = Ints(run.at("unobservable"));
        // Letter 4 of the pattern is index 3 here, since the vector counts from 0.
        EXPECT_EQ(std::vector<int32_t>(samples.begin() + first, samples.begin() + first + 32), kLetters[3]);

        std::string text = "# observable\n";
        std::vector<int16_t> sound;
        for (const int32_t v : Ints(run.at("observable"))) {
            text += std::to_string(v) + "\n";
            // The sound file holds 16-bit samples, so both files carry the same series only while
            // every sample fits in that range.
            sound.push_back(static_cast<int16_t>(v));
        }
        // The same samples as text and as a sound file made by libsndfile.
        const std::string wav = (dir_ / "sequence.wav").string();
        WriteSoundFile(wav, sound, 1, 16000);
        for (const std::string& sequence : {Write("sequence.txt", text), wav}) {
            // N, FragLen and BMax follow from the files.
            json input = {{"geometry", {{"TMin", 45}, {"TMax", 150}, {"AMin", 0}, {"AMid", 95}, {"BMid", 420}}},
                          {"pattern", {4, 1, 6}},
                          {"known", known}};
            // A known count has to be told to `divide`; with the count unknown it is left out and
            // must be found.
            if (known) input["fragments"] = run.at("geometry").at("FragNum");
            const CliResult divided =
                CallCli({"divide", Write("divide.json", input.dump()), "--sequence", sequence, "--letters", letters});
            ASSERT_EQ(divided.Code, 0) << divided.Err;
            EXPECT_EQ(divided.Doc.at("positions"), run.at("positions"));
            EXPECT_EQ(divided.Doc.at("series_ends"), run.at("series_ends"));
            // Equal costs show that the two commands solved the same problem, not merely that they
            // found the same positions.
            EXPECT_EQ(divided.Doc.at("cost"), run.at("estimation").at("cost"));
        }
    }
}

TEST_F(cliOwnLetters, AStudyRunsOnTheUsersLetters) {
    json study = OwnRun(0, true);
    // A study takes a list of noises, a list of counts and drawn patterns, so the single-run
    // fields of the same meaning go first.
    for (const char* field : {"noise", "known", "pattern"}) study.erase(field);
    study.update({{"random_pattern_length", 2}, {"noise", {0, 40}}, {"counts", {"known"}}, {"trials", 3}});
    const json summary = RunOk("study", study);
    // Two noises times one way of counting make two levels, in the order of the noise list; level
    // 0 is therefore the noise-free one, where all three trials must find every fragment.
    ASSERT_EQ(summary.at("levels").size(), 2u) << summary.dump();
    EXPECT_EQ(summary.at("levels")[0].at("completed"), 3);
    EXPECT_EQ(summary.at("levels")[0].at("recall").at("mean"), 1.0) << summary.dump();
}

TEST_F(cliOwnLetters, RefusalsNameTheFieldOrTheFile) {
    const std::string good = Write("good.txt", "1,2,3\n4,5,6\n");
    const std::string ragged = Write("ragged.txt", "1,2,3\n# note\n4,5\n");
    const std::string seq = Write("seq.txt", "1\n2\n3\n4\n5\n6\n");
    // These bounds suit the good files: letters of 3 samples and a sequence of 6 give FragLen 3, N
    // 6 and BMax 6 - 3 = 3, which BMid equals.
    const json base = {{"geometry", {{"TMin", 4}, {"TMax", 5}, {"AMin", 0}, {"AMid", 0}, {"BMid", 3}}},
                       {"pattern", {1}},
                       {"known", false}};
    json withObservable = base;
    withObservable["observable"] = {1, 2, 3};
    json preset = OwnRun(0, true);
    preset["params"] = "200 (Standard)";
    // Without its own geometry the input clashes with the preset only through its letters of 32
    // samples.
    preset.erase("geometry");
    json beyond = OwnRun(0, true);
    beyond["pattern"] = {7};
    json uneven = OwnRun(0, true);
    uneven["letters"][2].push_back(1);
    struct Case {
        std::vector<std::string> args;
        std::string input;
        const char* starts;
    };
    const Case cases[] = {
        {{"divide", "-", "--letters", ragged}, base.dump(), "quorvane-cli: --letters \""},
        {{"divide", "-", "--letters", good, "--sequence", seq},
         withObservable.dump(),
         "quorvane-cli: field \"observable\": must not be given together with --sequence"},
        {{"divide", "-", "--sequence", Write("none/x.txt", "")}, base.dump(), "quorvane-cli: --sequence \""},
        {{"run", "-"}, preset.dump(), "quorvane-cli: field \"params\": the presets are for letters of 20 samples"},
        {{"run", "-"}, beyond.dump(), "quorvane-cli: field \"pattern[0]\""},
        {{"run", "-"}, uneven.dump(), "quorvane-cli: field \"letters\": letter 3 has 33 samples"},
        {{"divide", "-", "--sequence", seq, "--envelope", "80"}, base.dump(), "quorvane-cli: --sequence \""},
        {{"divide", "-", "--sequence", Write("bad.wav", "RIFF and nothing else"), "--letters", good},
         base.dump(),
         "quorvane-cli: --sequence \""},
        {{"divide", "-", "--channel", "2"},
         base.dump(),
         "quorvane-cli: arguments: --channel and --envelope need --sequence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        const CliResult r = CallCli(c.args, c.input);
        EXPECT_EQ(r.Code, 2);
        EXPECT_TRUE(IsOneErrorLine(r.Err)) << r.Err;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(r.Err.rfind(c.starts, 0), 0u) << r.Err;
    }
    EXPECT_NE(CallCli({"divide", "-", "--letters", ragged}, base.dump()).Err.find("Line 3: this letter has 2 samples"),
              std::string::npos);
}

// A run whose costs would not fit in 64 bits stops naming what makes them large: letters near 2^31
// overflow at noise 0 already, while the same bounds with small letters overflow only under a
// noise far past any sample.
TEST_F(cliOwnLetters, AStopForCostsTooLargeNamesTheLettersOrTheNoise) {
    std::vector<std::vector<int32_t>> huge = kLetters;
    std::vector<std::vector<int32_t>> large = kLetters;
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        for (std::size_t j = 0; j < kLetters[i].size(); ++j) {
            // Each sample keeps its sign and gets a size just under 2^31. One square is then about
            // 4.6e18, half of the largest signed 64-bit value, so a sum of three squares is
            // already too large.
            huge[i][j] = kLetters[i][j] >= 0 ? 2147483000 : -2147483000;
            // The product is taken in 32 bits, so it needs samples of at most 7158 in size: 7158 *
            // 300000 = 2147400000 still fits.
            large[i][j] = kLetters[i][j] * 300000;
        }
    }
    struct Case {
        std::vector<std::vector<int32_t>> letters;
        int32_t noise;
        const char* message;
    };
    const Case cases[] = {
        {huge, 0, "Буквы слишком велики для последовательности такой длины."},
        {large, 2000000000, "Уровень шума слишком велик для последовательности такой длины."},
    };
    for (const Case& c : cases) {
        for (const bool known : {true, false}) {
            json input = OwnRun(c.noise, known);
            input["letters"] = c.letters;
            // A stop is an answer with a status and a message, not a refused input, hence RunOk
            // and not a check for exit code 2.
            const json doc = RunOk("run", input);
            EXPECT_EQ(doc["status"], "Stopped");
            EXPECT_EQ(doc["message"], c.message) << c.noise << " " << known;
        }
    }
}

}  // namespace
}  // namespace quorvane::cli::testing
