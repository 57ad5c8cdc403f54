#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>

#include "io/files/append_file.h"
#include "tests/cli/cli_test_support.h"

namespace quorvane::cli::testing {
namespace {

namespace fs = std::filesystem;

// Both counts, a fresh random pattern per trial, two noise levels: the quieter one mostly
// recovered, the louder one not always.
json Study() {
    // Gives 2 noise levels x 2 counts x 5 trials = 20 rows. Tests that need a different study
    // change a copy.
    return json::parse(R"j({"params": "600 (Standard)", "random_pattern_length": 3, "noise": [40, 400],
                           "counts": ["known", "unknown"], "trials": 5, "seed": 11})j");
}

// Files of one test in a folder of their own.
class cliStudy : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time from sharing files.
        dir_ = fs::temp_directory_path() / ("quorvane-study-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        std::ofstream(Path("study.json")) << Study().dump();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Builds the name without creating anything, so it also serves for files that must not exist.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A file that cannot be opened reads as an empty string, so a comparison of two Slurp results
    // does not by itself show that the files exist.
    static std::string Slurp(const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    /** `study study.json --csv NAME` and more arguments; fails the test unless it succeeds. */
    std::string StudyOk(const std::string& csv, std::vector<std::string> more = {}) {
        // The request is always study.json: a test that wants another study through this helper
        // has to rewrite that file first.
        std::vector<std::string> args = {"study", Path("study.json"), "--csv", Path(csv)};
        args.insert(args.end(), more.begin(), more.end());
        const CliResult r = CallCli(args);
        // EXPECT rather than ASSERT, since ASSERT cannot return from a function with a result.
        // After a failure the test goes on with whatever was printed.
        EXPECT_EQ(r.Code, 0) << r.Err;
        return r.Out;
    }

    fs::path dir_;
};

// A call the tool refuses, and a part of the one line it gives as the reason.
struct Refusal {
    std::vector<std::string> args;
    const char* problem;
};

/** Each call exits 2, prints nothing, and says why in one line holding its problem. */
void ExpectRefused(std::span<const Refusal> refusals) {
    for (const Refusal& c : refusals) {
        const CliResult r = CallCli(c.args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_TRUE(IsOneErrorLine(r.Err)) << r.Err;
        EXPECT_NE(r.Err.find(c.problem), std::string::npos) << r.Err;
    }
}

// Keeps empty fields, including a last one: "a,b," gives "a", "b" and "". An empty line gives no
// fields at all.
std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, by);) {
        fields.push_back(field);
    }
    // getline reports nothing after a final separator, so the empty last field is added here.
    // Without it a row ending in an empty column would be one field short of the header.
    if (!line.empty() && line.back() == by) {
        fields.emplace_back();
    }
    return fields;
}

// A CSV field as the JSON value `run` prints: empty is null, `recovered` is a boolean.
json FieldJson(const std::string& name, const std::string& text) {
    // Has to come first, because json::parse throws on empty text.
    if (text.empty()) {
        return nullptr;
    }
    if (name == "recovered") {
        return text == "1";
    }
    // Parsing as JSON compares numbers by value, so the CSV and the document need not write them
    // with the same digits.
    return json::parse(text);
}

TEST_F(cliStudy, EveryRowIsWhatRunGivesForItsSeedPatternAndCount) {
    StudyOk("rows.csv");
    std::istringstream rows(Slurp(Path("rows.csv")));
    std::string line;
    std::getline(rows, line);
    const std::vector<std::string> names = Split(line, ',');
    int checked = 0;
    while (std::getline(rows, line)) {
        const std::vector<std::string> fields = Split(line, ',');
        // Fields are paired with names by index, so a row of another length would be read out of
        // bounds or under the wrong names.
        ASSERT_EQ(fields.size(), names.size()) << line;
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < names.size(); ++i) {
            row[names[i]] = fields[i];
        }
        json pattern = json::array();
        // The pattern is one CSV field with its letters separated by spaces.
        for (const std::string& letter : Split(row["pattern"], ' ')) {
            pattern.push_back(std::stoi(letter));
        }
        // Rebuilds the trial from the row alone. The drawn pattern is passed explicitly, so `run`
        // must reach the same series from the row's seed without drawing a pattern itself.
        const json doc = RunOk("run", {{"params", "600 (Standard)"},
                                       {"pattern", pattern},
                                       {"noise", std::stoi(row["noise"])},
                                       {"known", row["count"] == "known"},
                                       {"seed", std::stoul(row["seed"])}});
        SCOPED_TRACE(line);
        // The first five columns identify the trial; noise, count, seed and pattern are at indices
        // 1 to 4. The results start at index 5.
        for (std::size_t i = 5; i < names.size(); ++i) {
            // The two ratios stand at the top of the document, the other results under "metrics".
            const json& expected =
                names[i] == "nsr" || names[i] == "all_nsr" ? doc.at(names[i]) : doc.at("metrics").at(names[i]);
            EXPECT_EQ(FieldJson(names[i], fields[i]), expected) << names[i];
        }
        ++checked;
    }
    // Guards against a loop that passes because the file held too few rows.
    EXPECT_EQ(checked, 2 * 2 * 5);
}

// With "certainty" each row ends with two more columns, which `run` of the row's request with the
// same certainty gives; a study cut short resumes through them to the same bytes.
TEST_F(cliStudy, CertaintyAddsTwoColumnsThatRunGivesToo) {
    json study = Study();
    study["certainty"] = {{"counts", 2}};
    study["trials"] = 3;
    // StudyOk reads study.json, so the fixture's version is replaced before the study starts.
    std::ofstream(Path("study.json"), std::ios::trunc) << study.dump();
    const std::string summary = StudyOk("rows.csv");
    const std::string rows = Slurp(Path("rows.csv"));
    std::istringstream in(rows);
    std::string line;
    std::getline(in, line);
    ASSERT_TRUE(line.ends_with(",cost_gap,count_margin,margin_min")) << line;
    const std::vector<std::string> names = Split(line, ',');
    int withMargins = 0;
    while (std::getline(in, line)) {
        SCOPED_TRACE(line);
        const std::vector<std::string> fields = Split(line, ',');
        ASSERT_EQ(fields.size(), names.size());
        json pattern = json::array();
        // Columns are read by position here: 1 noise, 2 count, 3 seed, 4 pattern.
        for (const std::string& letter : Split(fields[4], ' ')) {
            pattern.push_back(std::stoi(letter));
        }
        const json doc = RunOk("run", {{"params", "600 (Standard)"},
                                       {"pattern", pattern},
                                       {"noise", std::stoi(fields[1])},
                                       {"known", fields[2] == "known"},
                                       {"seed", std::stoul(fields[3])},
                                       {"certainty", {{"counts", 2}}}});
        const int64_t cost = doc.at("estimation").at("cost").get<int64_t>();
        const std::size_t fragments = doc.at("estimation").at("positions").size();
        // The smallest extra cost of any other fragment count. If the answer has 10 fragments at
        // cost -500, and 9 and 11 cost -480 and -490, the margins are 20 and 10 and the column
        // holds 10. It stays null, an empty field, when no other count is listed.
        json countMargin = nullptr;
        for (const json& entry : doc.at("certainty").at("cost_by_count")) {
            const int64_t margin = entry.at("cost").get<int64_t>() - cost;
            if (entry.at("fragments").get<std::size_t>() != fragments &&
                (countMargin.is_null() || margin < countMargin.get<int64_t>())) {
                countMargin = margin;
            }
        }
        json marginMin = nullptr;
        for (const json& margin : doc.at("certainty").at("margins")) {
            // Null entries are skipped explicitly because nlohmann json orders null below numbers,
            // so a null would otherwise pass for the smallest margin.
            if (!margin.is_null() && (marginMin.is_null() || margin < marginMin)) {
                marginMin = margin;
            }
        }
        EXPECT_EQ(FieldJson("count_margin", fields[names.size() - 2]), countMargin);
        EXPECT_EQ(FieldJson("margin_min", fields[names.size() - 1]), marginMin);
        withMargins += !marginMin.is_null();
    }
    // If every margin were null, the comparisons above would hold without testing a number.
    EXPECT_GT(withMargins, 0);

    std::ofstream(Path("cut.csv"), std::ios::binary) << rows.substr(0, rows.size() / 2);
    // A resume needs the .study.json file under the CSV file's own name, so it is copied along
    // with the cut rows.
    fs::copy_file(Path("rows.csv.study.json"), Path("cut.csv.study.json"));
    EXPECT_EQ(StudyOk("cut.csv", {"--resume"}), summary);
    EXPECT_EQ(Slurp(Path("cut.csv")), rows);
}

TEST_F(cliStudy, OneThreadTwoThreadsShardsAndResumeGiveTheSameBytes) {
    // The single-threaded, unsharded study is the reference for the rest of this test.
    const std::string whole = StudyOk("whole.csv", {"--threads", "1", "--svg", Path("whole.svg")});
    // The rows' tolerance is named though the study left it to its default (half the 20 samples).
    EXPECT_NE(Slurp(Path("whole.csv.study.json")).find("\"tolerance\":10,"), std::string::npos);
    EXPECT_EQ(StudyOk("two.csv", {"--threads", "2"}), whole);
    EXPECT_EQ(Slurp(Path("two.csv")), Slurp(Path("whole.csv")));

    std::vector<std::string> merge = {"merge", "--csv", Path("merged.csv"), "--svg", Path("merged.svg")};
    // Counts down so that merge receives shards 2, 1, 0 and has to put the trials in order itself.
    for (int i = 2; i >= 0; --i) {
        const std::string name = "part" + std::to_string(i) + ".csv";
        StudyOk(name, {"--shard", std::to_string(i) + "/3", "--threads", "2"});
        merge.push_back(Path(name));
    }
    const CliResult merged = CallCli(merge);
    ASSERT_EQ(merged.Code, 0) << merged.Err;
    EXPECT_EQ(merged.Out, whole);
    for (const char* suffix : {".csv", ".csv.study.json", ".svg"}) {
        EXPECT_EQ(Slurp(Path(std::string("merged") + suffix)), Slurp(Path(std::string("whole") + suffix))) << suffix;
    }

    // What a killed study leaves: whole trials, then part of a row.
    const std::string rows = Slurp(Path("whole.csv"));
    // The cuts leave the header alone, half the bytes, a last row missing its end, and a complete
    // file with nothing left to do.
    for (const std::size_t cut : {rows.find('\n') + 1, rows.size() / 2, rows.size() - 7, rows.size()}) {
        std::ofstream(Path("cut.csv"), std::ios::binary) << rows.substr(0, cut);
        // The loop reuses one name, and copy_file would fail on the second round without
        // overwrite_existing.
        fs::copy_file(Path("whole.csv.study.json"), Path("cut.csv.study.json"), fs::copy_options::overwrite_existing);
        EXPECT_EQ(StudyOk("cut.csv", {"--resume", "--threads", "2"}), whole) << cut;
        EXPECT_EQ(Slurp(Path("cut.csv")), rows) << cut;
    }
}

TEST_F(cliStudy, MismatchedShardsAndForeignRowsAreRefused) {
    for (int i = 0; i < 2; ++i) {
        StudyOk("half" + std::to_string(i) + ".csv", {"--shard", std::to_string(i) + "/2"});
    }
    StudyOk("third0.csv", {"--shard", "0/3"});
    json other = Study();
    other["seed"] = 12;
    std::ofstream(Path("other.json")) << other.dump();
    ASSERT_EQ(CallCli({"study", Path("other.json"), "--csv", Path("other1.csv"), "--shard", "1/2"}).Code, 0);
    const std::string rows = Slurp(Path("half1.csv"));
    std::ofstream(Path("short.csv"), std::ios::binary) << rows.substr(0, rows.size() / 2);
    fs::copy_file(Path("half1.csv.study.json"), Path("short.csv.study.json"));
    std::ofstream(Path("long.csv"), std::ios::binary) << rows << rows.substr(rows.find('\n') + 1);
    fs::copy_file(Path("half1.csv.study.json"), Path("long.csv.study.json"));
    // Rows that pass every check of their own: shard 1/2 of the study with a tolerance of 0 under
    // the default tolerance's .study.json, and shard 1/2 with one row's noise ratio edited.
    json strict = Study();
    strict["tolerance"] = 0;
    std::ofstream(Path("strict.json")) << strict.dump();
    ASSERT_EQ(CallCli({"study", Path("strict.json"), "--csv", Path("strict1.csv"), "--shard", "1/2"}).Code, 0);
    fs::copy_file(Path("half1.csv.study.json"), Path("strict1.csv.study.json"), fs::copy_options::overwrite_existing);
    std::vector<std::string> lines = Split(rows, '\n');
    std::vector<std::string> fields = Split(lines.at(1), ',');
    fields.at(7) = std::to_string(std::stod(fields.at(7)) * 1.5);
    std::string edited = lines.at(0) + '\n';
    for (std::size_t i = 0; i < fields.size(); ++i) {
        edited += fields[i] + (i + 1 < fields.size() ? "," : "\n");
    }
    for (std::size_t i = 2; i < lines.size() && !lines[i].empty(); ++i) {
        edited += lines[i] + '\n';
    }
    std::ofstream(Path("edited.csv"), std::ios::binary) << edited;
    fs::copy_file(Path("half1.csv.study.json"), Path("edited.csv.study.json"));

    const Refusal cases[] = {
        {{"merge", Path("half0.csv"), Path("other1.csv")}, "shards of different studies"},
        {{"merge", Path("half0.csv"), Path("third0.csv")}, "is shard 0/2"},
        {{"merge", Path("half0.csv"), Path("half0.csv")}, "both are shard 0/2"},
        {{"merge", Path("half0.csv")}, "shard 1/2: missing"},
        {{"merge", Path("half0.csv"), Path("short.csv"), "--csv", Path("merged.csv")},
         "trials of shard 1/2; finish it with study --resume"},
        {{"merge", Path("half0.csv"), Path("long.csv")}, "holds more than the trials of shard 1/2"},
        {{"merge", Path("half0.csv"), Path("strict1.csv")}, "are not what that trial gives when run again"},
        {{"merge", Path("half0.csv"), Path("edited.csv")}, "are not what that trial gives when run again"},
        {{"study", Path("study.json"), "--csv", Path("edited.csv"), "--shard", "1/2", "--resume"},
         "are not what that trial gives when run again"},
        {{"merge", Path("half0.csv"), Path("half1.csv"), "--csv", Path("half1.csv")}, "is one of the shards"},
        {{"merge", Path("study.json")}, "study.json.study.json\": cannot be opened"},
        {{"study", Path("other.json"), "--csv", Path("half1.csv"), "--shard", "1/2", "--resume"},
         "names another study or shard"},
        {{"study", Path("study.json"), "--csv", Path("half1.csv"), "--shard", "0/2", "--resume"},
         "names another study or shard"},
        {{"study", Path("study.json"), "--shard", "2/2"}, "--shard \"2/2\": must be I/N"},
        {{"study", Path("study.json"), "--shard", "1"}, "--shard \"1\": must be I/N"},
        {{"study", Path("study.json"), "--resume"}, "--resume needs the --csv file"},
        {{"study", Path("study.json"), "--threads", "0"}, "--threads"},
    };
    ExpectRefused(cases);
    // A merge that failed leaves no output behind; the shards it read are untouched.
    EXPECT_FALSE(fs::exists(Path("merged.csv")));
    EXPECT_FALSE(fs::exists(Path("merged.csv.study.json")));
    EXPECT_EQ(Slurp(Path("half1.csv")), rows);
}

// A second writer of a study's CSV file, an output that cannot be written or a merge that fails
// is refused before it changes anything: the rows and the files beside them stay as they were.
TEST_F(cliStudy, BusyOrUnwritableOutputsAreRefusedBeforeAnyWork) {
    StudyOk("rows.csv");
    const std::string rows = Slurp(Path("rows.csv"));
    const std::string sidecar = Slurp(Path("rows.csv.study.json"));
    fs::create_directories(Path("folder.csv"));
    {
        // As a study still running holds it.
        AppendFile running(Path("rows.csv"));
        const Refusal cases[] = {
            {{"study", Path("study.json"), "--csv", Path("rows.csv")}, "rows.csv\": another study or merge is writing"},
            {{"study", Path("study.json"), "--csv", Path("rows.csv"), "--resume"}, "another study or merge"},
            {{"merge", Path("half0.csv"), Path("half1.csv"), "--csv", Path("rows.csv")}, "another study or merge"},
            {{"study", Path("study.json"), "--csv", Path("folder.csv")}, "folder.csv\": cannot be written"},
            {{"study", Path("study.json"), "--csv", Path("new.csv"), "--svg", Path("missing/curves.svg")},
             "curves.svg\": cannot be written"},
        };
        StudyOk("half0.csv", {"--shard", "0/2"});
        StudyOk("half1.csv", {"--shard", "1/2"});
        ExpectRefused(cases);
    }
    EXPECT_EQ(Slurp(Path("rows.csv")), rows);
    EXPECT_EQ(Slurp(Path("rows.csv.study.json")), sidecar);
    EXPECT_FALSE(fs::exists(Path("folder.csv.study.json")));
    EXPECT_FALSE(fs::exists(Path("new.csv")));
    // A merge over rows that are kept, failing on a shard cut short, leaves them whole.
    const std::string half = Slurp(Path("half1.csv"));
    std::ofstream(Path("half1.csv"), std::ios::binary) << half.substr(0, half.size() / 2);
    EXPECT_EQ(CallCli({"merge", Path("half0.csv"), Path("half1.csv"), "--csv", Path("rows.csv")}).Code, 2);
    EXPECT_EQ(Slurp(Path("rows.csv")), rows);
}

TEST_F(cliStudy, MalformedStudyExitsTwoNamingTheField) {
    json bad = Study();
    // The same two counts in the opposite order to `Study()`, which is refused.
    bad["counts"] = {"unknown", "known"};
    const CliResult r = CallCli({"study", "-"}, bad.dump());
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(r.Err.starts_with("quorvane-cli: field \"counts\": ")) << r.Err;
}

TEST_F(cliStudy, ProgressOnlyWhenAskedOrOnATerminal) {
    json small = Study();
    small["trials"] = 1;
    const CliResult quiet = CallCli({"study", "-"}, small.dump());
    // The test captures the error output, so it is not a terminal and stays empty unless progress
    // is asked for.
    EXPECT_EQ(quiet.Err, "");
    const CliResult asked = CallCli({"study", "-", "--progress"}, small.dump());
    EXPECT_EQ(asked.Code, 0);
    // Progress goes to the error output alone and must not alter the summary.
    EXPECT_EQ(asked.Out, quiet.Out);
    // One trial at each of two noise levels gives 2, not 4: both counts of a trial are reported as
    // one.
    EXPECT_TRUE(asked.Err.starts_with("study: 2/2 trials, ")) << asked.Err;
}

// Any row changed by hand is refused naming its line, also one that no first trial of a level
// replays and whose figures still agree with each other, by merge, by --resume and in any shard.
TEST_F(cliStudy, AHandEditedRowIsRefusedWithItsLine) {
    StudyOk("rows.csv");
    const std::string rows = Slurp(Path("rows.csv"));
    std::vector<std::string> lines = Split(rows, '\n');
    // Line 8 is trial 3 of the first level: its noise ratio alone changes.
    std::vector<std::string> fields = Split(lines.at(7), ',');
    ASSERT_EQ(fields.at(0), "3");
    fields.at(7) = "0.1";
    std::string edited;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::string line = lines[i];
        if (i == 7) {
            line.clear();
            for (std::size_t f = 0; f < fields.size(); ++f) line += (f > 0 ? "," : "") + fields[f];
        }
        edited += line + '\n';
    }
    std::ofstream(Path("edited.csv"), std::ios::binary) << edited;
    fs::copy_file(Path("rows.csv.study.json"), Path("edited.csv.study.json"));
    const char* problem = "edited.csv\": line 8 is not the row the study wrote there";
    const Refusal calls[] = {
        {{"merge", Path("edited.csv")}, problem},
        {{"merge", Path("edited.csv"), "--csv", Path("merged.csv")}, problem},
        {{"study", Path("study.json"), "--csv", Path("edited.csv"), "--resume"}, problem},
    };
    ExpectRefused(calls);
    EXPECT_EQ(Slurp(Path("edited.csv")), edited);
    EXPECT_FALSE(fs::exists(Path("merged.csv")));
    // The rows as the study wrote them merge.
    EXPECT_EQ(CallCli({"merge", Path("rows.csv")}).Code, 0);
}

// Rows kept before the sidecar recorded their digests are still the user's results: they merge and
// resume as they did then (held to their study by each level's first trial), and a resume records
// the digests from then on.
TEST_F(cliStudy, RowsFromBeforeDigestsStillMergeAndResume) {
    StudyOk("rows.csv");
    const CliResult digested = CallCli({"merge", Path("rows.csv")});
    ASSERT_EQ(digested.Code, 0) << digested.Err;
    json sidecar = json::parse(Slurp(Path("rows.csv.study.json")));
    ASSERT_TRUE(sidecar.contains("row_digests"));
    sidecar.erase("row_digests");
    fs::copy_file(Path("rows.csv"), Path("old.csv"));
    std::ofstream(Path("old.csv.study.json"), std::ios::binary) << sidecar.dump() << '\n';
    const CliResult merged = CallCli({"merge", Path("old.csv")});
    EXPECT_EQ(merged.Code, 0) << merged.Err;
    EXPECT_EQ(merged.Out, digested.Out);
    const CliResult resumed = CallCli({"study", Path("study.json"), "--csv", Path("old.csv"), "--resume"});
    EXPECT_EQ(resumed.Code, 0) << resumed.Err;
    EXPECT_EQ(Slurp(Path("old.csv")), Slurp(Path("rows.csv")));
    EXPECT_TRUE(json::parse(Slurp(Path("old.csv.study.json"))).contains("row_digests"));
}

// A study's outputs that are one file, with each other or with its input, are refused before any
// trial, however they are spelt; what was there stays.
TEST_F(cliStudy, OutputsThatAreOneFileAreRefused) {
    const std::string input = Slurp(Path("study.json"));
    StudyOk("rows.csv");
    const std::string rows = Slurp(Path("rows.csv"));
    fs::create_symlink("rows.csv", Path("link.csv"));
    const Refusal cases[] = {
        {{"study", Path("study.json"), "--csv", Path("x.csv"), "--svg", Path("x.csv")}, "is the same file as --csv"},
        {{"study", Path("study.json"), "--csv", Path("rows.csv"), "--svg", Path("link.csv")}, "is the same file as"},
        {{"study", Path("study.json"), "--csv", Path("x.csv"), "--svg", Path("x.csv.study.json")},
         "is the same file as the rows' sidecar"},
        {{"study", Path("study.json"), "--csv", Path("study.json")}, "is the input"},
        {{"study", Path("study.json"), "--svg", Path("./study.json")}, "is the input"},
        {{"study", Path("study.json"), "--csv", "-"}, "standard output carries the JSON document"},
        {{"merge", Path("rows.csv"), "--svg", Path("rows.csv.study.json")}, "is the sidecar of a shard"},
    };
    ExpectRefused(cases);
    EXPECT_EQ(Slurp(Path("study.json")), input);
    EXPECT_EQ(Slurp(Path("rows.csv")), rows);
    EXPECT_FALSE(fs::exists(Path("x.csv")));
}

// A merge whose rows cannot be written (the disk full, as a limit on the size of any file the
// process writes makes it) changes none of its outputs: an existing pair of rows and sidecar of
// another study stays whole and mergeable, and no picture or temporary file is left.
TEST_F(cliStudy, AMergeThatFailsToWriteChangesNoneOfItsOutputs) {
    json big = Study();
    big["trials"] = 20;
    std::ofstream(Path("big.json")) << big.dump();
    ASSERT_EQ(CallCli({"study", Path("big.json"), "--csv", Path("big.csv")}).Code, 0);
    StudyOk("m.csv");
    const std::string rows = Slurp(Path("m.csv"));
    const std::string sidecar = Slurp(Path("m.csv.study.json"));
    // The merged rows of the big study are larger than any other file the merge writes.
    constexpr rlim_t kLimit = 10000;
    ASSERT_GT(Slurp(Path("big.csv")).size(), kLimit);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const CliResult r = CallCli({"merge", Path("big.csv"), "--csv", Path("m.csv"), "--svg", Path("m.svg")});
        ::_exit(r.Code == 2 && IsOneErrorLine(r.Err) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Slurp(Path("m.csv")), rows);
    EXPECT_EQ(Slurp(Path("m.csv.study.json")), sidecar);
    EXPECT_FALSE(fs::exists(Path("m.svg")));
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
    EXPECT_EQ(CallCli({"merge", Path("m.csv")}).Code, 0);
}

}  // namespace
}  // namespace quorvane::cli::testing
