/*
 * Checks the divide command by calling the tool in-process through the shared helpers and
 * comparing cost, positions, series ends and samples with known answers. The small hand-checked
 * problem is passed first as a plain document, then with its observable moved to a text table or a
 * .npy file, and the answers must stay the same. Refused calls must end with code 2 and name their
 * cause. The last test chains two commands: what generate returns becomes the input of divide,
 * which must recover it for both a given and an open fragment count.
 */
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "formats/npy_file.h"
#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

// All three variants must reach the same division, so the answer depends neither on being told the
// count nor on an explicit KMax above it.
TEST(cliDivide, SmallExampleWithKnownAndUnknownCount) {
    struct Case {
        const char* name;
        json changes;  // merged into the small example
    };
    // A merge patch merges nested objects, so adding KMax keeps the other geometry fields, and a
    // null removes its key, so the unknown case has no "fragments" at all.
    const Case cases[] = {
        {"known K = 3", json::object()},
        {"known, KMax given", {{"geometry", {{"KMax", 4}}}}},
        {"unknown", {{"known", false}, {"fragments", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json input = SmallDivideInput();
        input.merge_patch(c.changes);
        const json doc = RunOk("divide", input);
        // Letter energy minus twice the correlation with the observable, summed over the
        // fragments: a at 1 gives 10 - 20 = -10, b at 5 gives 8 - 20 = -12, b at 9 gives 8 - 16 =
        // -8.
        EXPECT_EQ(doc.at("cost").get<int64_t>(), -30);
        EXPECT_EQ(Ints(doc.at("positions")), (std::vector<int32_t>{1, 5, 9}));
        // Running fragment counts: the first series ends after 1 fragment, the second after 3, so
        // it holds 2.
        EXPECT_EQ(Ints(doc.at("series_ends")), (std::vector<int32_t>{1, 3}));
        // The estimate holds the letters themselves, so index 6 is b's 2 where the observable has
        // 3.
        EXPECT_EQ(Ints(doc.at("samples")), (std::vector<int32_t>{0, 3, 1, 0, 0, -2, 2, 0, 0, -2, 2, 0}));
    }
}

// The observable sequence from a table of time and value: only the chosen column is read.
TEST(cliDivide, TakesTheObservableFromAColumnOfASequenceFile) {
    // Named by the process: runs of these tests side by side share the folder.
    const std::string path = ::testing::TempDir() + "quorvane_divide_table_" + std::to_string(::getpid()) + ".csv";
    json input = SmallDivideInput();
    // Copied before the erase below, because both the table and the refusal that gives the
    // observable twice need it.
    const std::vector<int32_t> observable = Ints(input.at("observable"));
    input.erase("observable");
    {
        // The inner scope closes the stream, so the whole table is on disk before the tool opens
        // it.
        std::ofstream table(path, std::ios::binary);
        table << "time,value\r\n";
        for (std::size_t i = 0; i < observable.size(); ++i) table << i << ',' << observable[i] << "\r\n";
    }
    const CliResult read = CallCli({"divide", "-", "--sequence", path, "--column", "2"}, input.dump());
    // Stops here on failure: Doc is filled only when the code is 0, and at() on a null document
    // would throw.
    ASSERT_EQ(read.Code, 0) << read.Err;
    EXPECT_EQ(read.Doc.at("cost").get<int64_t>(), -30);
    EXPECT_EQ(Ints(read.Doc.at("positions")), (std::vector<int32_t>{1, 5, 9}));

    struct Refusal {
        std::vector<std::string> args;
        bool withObservable;
        const char* error;
    };
    const Refusal refusals[] = {
        {{"divide", "-", "--sequence", path}, false, "observable"},  // both columns: 24 samples
        {{"divide", "-", "--sequence", path, "--column", "3"}, false, "Line 2: there is no column 3"},
        {{"divide", "-", "--sequence", path, "--column", "2"}, true, "\"observable\": must not be given together"},
        {{"divide", "-", "--column", "2"}, false, "arguments: --column needs --sequence"},
        {{"divide", "-", "--sequence", path + ".missing"}, false, "cannot be opened"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.error);
        // A fresh copy for each case, so an observable added for one refusal does not reach the
        // next.
        json document = input;
        if (r.withObservable) document["observable"] = observable;
        const CliResult refused = CallCli(r.args, document.dump());
        EXPECT_EQ(refused.Code, 2);
        EXPECT_NE(refused.Err.find(r.error), std::string::npos) << refused.Err;
        EXPECT_EQ(std::count(refused.Err.begin(), refused.Err.end(), '\n'), 1) << refused.Err;
    }
    std::remove(path.c_str());
}

// The samples from a .npy file divide as the same samples in the document, and with --samples-out
// the estimate's samples go to a .npy file in place of the document's "samples"; an output that is
// a device, or the sequence itself, is refused before any work.
TEST(cliDivide, TakesAndGivesSamplesAsNpyFiles) {
    const std::string stem = ::testing::TempDir() + "quorvane_divide_" + std::to_string(::getpid());
    const std::string sequence = stem + "_observable.npy";
    const std::string out = stem + "_estimate.npy";
    json input = SmallDivideInput();
    const json whole = RunOk("divide", input);
    const std::vector<int32_t> observable = Ints(input.at("observable"));
    input.erase("observable");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(sequence, std::ios::binary) << NpyBytes(observable);
    const CliResult read = CallCli({"divide", "-", "--sequence", sequence, "--samples-out", out}, input.dump());
    ASSERT_EQ(read.Code, 0) << read.Err;
    // Comparing the rest as a whole also catches a changed, missing or extra field that no single
    // check names.
    json expected = whole;
    expected.erase("samples");
    EXPECT_EQ(read.Doc, expected);
    std::ifstream written(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ReadNpySamples(bytes, 1000), Ints(whole.at("samples")));
    // The explicit std::string gives both pairs one type, which the braced list needs for the loop
    // to deduce it.
    for (const auto& [target, says] :
         {std::pair{std::string("/dev/null"), "not a regular file"}, std::pair{sequence, "is the --sequence"}}) {
        const CliResult refused =
            CallCli({"divide", "-", "--sequence", sequence, "--samples-out", target}, input.dump());
        EXPECT_EQ(refused.Code, 2);
        EXPECT_NE(refused.Err.find(says), std::string::npos) << refused.Err;
        EXPECT_EQ(refused.Out, "");
    }
    std::remove(sequence.c_str());
    std::remove(out.c_str());
}

int64_t Energy(const std::vector<int32_t>& samples) {
    int64_t sum = 0;
    // Widened to 64 bits before multiplying, since the square of a 32-bit sample above 46340 would
    // overflow.
    for (int64_t v : samples) {
        sum += v * v;
    }
    return sum;
}

// A noise-free series divided with the standard letters gives back exactly what was generated:
// every fragment matched costs minus its energy, and nothing else can cost as little.
TEST(cliDivide, RecoversANoiseFreeGeneratedSeriesExactly) {
    struct Case {
        int32_t preset;
        std::vector<int32_t> pattern;
        uint32_t seed;
    };
    // The last seed is above the largest signed 32-bit value, so it must pass through the JSON as
    // unsigned.
    const Case cases[] = {{200, {3, 11}, 5}, {600, {16, 2, 9, 21}, 77}, {1200, {5, 6, 1}, 4000000000u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "preset " << c.preset << " seed " << c.seed);
        const json series =
            RunOk("generate", {{"preset", c.preset}, {"pattern", c.pattern}, {"noise", 0}, {"seed", c.seed}});
        for (bool known : {true, false}) {
            SCOPED_TRACE(known ? "known" : "unknown");
            json input = {{"geometry", series.at("geometry")},
                          {"alphabet", "standard"},
                          {"pattern", c.pattern},
                          {"observable", series.at("observable")},
                          {"known", known}};
            // The count is given only when it is declared known; otherwise divide has to find the
            // generated number itself.
            if (known) {
                input["fragments"] = series.at("geometry").at("FragNum");
            }
            const json doc = RunOk("divide", input);
            // Without noise a matched fragment of energy E correlates to E, so it costs E - 2E =
            // -E, and the sum is minus the energy of the whole clean series.
            EXPECT_EQ(doc.at("cost").get<int64_t>(), -Energy(Ints(series.at("unobservable"))));
            EXPECT_EQ(doc.at("positions"), series.at("positions"));
            EXPECT_EQ(doc.at("series_ends"), series.at("series_ends"));
            EXPECT_EQ(doc.at("samples"), series.at("unobservable"));
        }
    }
}

}  // namespace
}  // namespace quorvane::cli::testing
