/*
 * Checks that a completed run survives being written to JSON or CSV and read back, and that
 * damaged or foreign text is refused with a specific message. The experiment tests execute a real
 * run, record it, serialize it and compare the reopened record with the original, then execute the
 * saved input again to get the same output. The sequence tests feed literal text to the sample
 * parser, its preview and the arrangement parser. Refusal tables pair a text with its expected
 * message or just expect the exception, so rewording a parser message breaks them.
 */
#include "formats/experiment_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "core/lcg.h"
#include "core/ratios.h"
#include "formats/run_document.h"
#include "formats/sequence_file.h"
#include "run/memory_price.h"
#include "run/presets.h"
#include "tests/support/decimal_comma.h"
#include "tests/support/own_letters.h"

namespace quorvane {
namespace {

// Starts from a freshly constructed generator, with no seed set, because an experiment is accepted
// only if its letters equal the alphabet handed to the reader. A generator that had already been
// drawn from could give other letters and make good files look foreign.
std::unique_ptr<Alphabet> ProgramAlphabet() {
    Lcg start;
    return BuildAlphabet(start);
}

// A run as the window keeps it, made through the same path as `quorvane-cli run`.
std::shared_ptr<const CompletedRun> Recorded(const RunRequest& request) {
    std::ostringstream diag;
    const RunResult result = ExecuteRun(request, diag, MemoryBudgetBytes());
    // EXPECT rather than ASSERT, since the fatal form returns without a value and cannot be used
    // in a function that returns one. A failed run is therefore reported here, but the helper
    // still goes on to record it.
    EXPECT_EQ(result.Outcome.Status, RunStatus::Completed) << result.Outcome.Message;
    return RecordCompletedRun(result.Task, result.Outcome, request.Known, request.Params);
}

RunRequest Request(const char* params, bool known, int32_t noise, uint32_t seed) {
    RunRequest r;
    r.Params = params;
    r.Pattern = {3, 11, 7};
    r.Noise = noise;
    r.Known = known;
    r.Seed = seed;
    // Only the custom parameter set carries its own geometry; requests for a preset leave the
    // field at its default.
    if (r.Params == kParamsAnother) r.Geometry = SeriesParams{95, 420, 480, 45, 150};
    return r;
}

// Compares saved text with saved text, so a field lost or altered on reading shows up even if no
// assertion below names it. The run is then repeated from the saved input alone, which shows that
// the input section holds all that the output depends on.
TEST(ExperimentFileTest, SavedOpenedAndSavedAgainGivesTheSameFileAndRunRepeatsIt) {
    const auto alphabet = ProgramAlphabet();
    RunRequest ownLetters = Request(kParamsAnother, true, 20, 31);
    ownLetters.Letters = testing::OwnLetters(12, 32);
    // Loudness that varies, and longer letters, at a price per fragment.
    RunRequest louder = Request(kPreset600, false, 30, 8);
    louder.Model.Variants.Gains = {0.5, 1, 2};
    louder.Model.FragmentCost = 400;
    RunRequest longer = Request(kParamsAnother, true, 10, 12);
    // The first list holds the gains and the second the stretches, so this run can lengthen a
    // letter by 1.2 as well as change its loudness.
    longer.Model.Variants = {{0.75, 1.5}, {1, 1.2}};
    longer.Model.FragmentCost = 1;
    // Copied after the letters were set, so this request combines one's own letters with
    // stretching.
    RunRequest ownLonger = ownLetters;
    ownLonger.Model.Variants.Stretches = {0.5, 1.25};
    // The seed 4294967295 is the largest 32-bit unsigned value; storing it as a signed 32-bit
    // number would turn it into -1 and the request read back would differ.
    const RunRequest requests[] = {Request(kPreset600, true, 30, 7),
                                   Request(kPreset1200, false, 80, 123456789),
                                   Request(kParamsAnother, false, 10, 4294967295u),
                                   ownLetters,
                                   louder,
                                   longer,
                                   ownLonger};
    for (const RunRequest& request : requests) {
        SCOPED_TRACE(request.Params);
        const auto run = Recorded(request);
        const std::string saved = ExperimentDocument(*run).dump(1);
        const auto opened = ReadExperimentDocument(saved, *alphabet);
        EXPECT_EQ(ExperimentDocument(*opened).dump(1), saved);
        EXPECT_EQ(opened->Task.Observable.Samples, run->Task.Observable.Samples);
        // A run of one's own letters brings them back; the others keep the program's.
        EXPECT_EQ(LettersOf(*opened->Task.Alphabet), request.Letters.empty() ? LettersOf(*alphabet) : request.Letters);
        EXPECT_EQ(opened->Task.FragLen, request.LetterLength());
        // Fatal, because the next line dereferences the optional; the ratios below are guarded the
        // same way.
        ASSERT_TRUE(opened->Metrics.has_value());
        EXPECT_EQ(opened->Metrics->Found, run->Metrics->Found);
        // The summary's ratios come with the record, as its sequences give them.
        ASSERT_TRUE(opened->Ratios.has_value());
        // Recomputed from the reopened sequences, to be compared with the ratios stored in the
        // record. The comparison is exact, without a tolerance, so both must come from the same
        // arithmetic on the same samples.
        const NoiseRatios scanned = ComputeNoiseRatios(opened->Task);
        EXPECT_TRUE(opened->Ratios->All.NoiseEnergy == scanned.All.NoiseEnergy &&
                    opened->Ratios->InsideFragments.SignalEnergy == scanned.InsideFragments.SignalEnergy);
        EXPECT_EQ(FormatRatio("NSR", opened->Ratios->InsideFragments),
                  FormatRatio("NSR", run->Ratios->InsideFragments));

        const nlohmann::json doc = nlohmann::json::parse(saved);
        EXPECT_EQ(ReadRunRequest(doc["input"]), request);
        std::ostringstream diag;
        const RunResult again = ExecuteRun(ReadRunRequest(doc["input"]), diag, MemoryBudgetBytes());
        // The fresh result goes through text and back so that both sides are parsed JSON, and the
        // comparison covers the whole output section at once.
        EXPECT_EQ(nlohmann::json::parse(RunResultJson(again).dump()), doc["output"]);
    }
}

// Each damaged text is a valid document with one thing changed, so a refusal can be traced to that
// change. The copies are parsed separately from the good text and do not affect one another.
TEST(ExperimentFileTest, FilesThatAreNotExperimentsSayWhy) {
    const auto alphabet = ProgramAlphabet();
    const std::string good = ExperimentDocument(*Recorded(Request(kPreset200, false, 5, 99))).dump();
    nlohmann::json otherLetters = nlohmann::json::parse(good);
    // One sample off by one is enough to make the alphabet a different one.
    otherLetters["alphabet"][20][3] = otherLetters["alphabet"][20][3].get<int>() + 1;
    nlohmann::json shortSamples = nlohmann::json::parse(good);
    // Drops the first sample, leaving one fewer than N.
    shortSamples["output"]["observable"].erase(0);
    nlohmann::json badPositions = nlohmann::json::parse(good);
    badPositions["output"]["estimation"]["positions"][0] = 100000;
    nlohmann::json noOutput = nlohmann::json::parse(good);
    noOutput.erase("output");
    RunRequest louder = Request(kPreset200, false, 5, 99);
    louder.Model.Variants.Gains = {0.5, 2};
    const std::string withVariants = ExperimentDocument(*Recorded(louder)).dump();
    nlohmann::json unknownGain = nlohmann::json::parse(withVariants);
    // The input gives only the gains 0.5 and 2, so 3 names a variant that does not exist.
    unknownGain["output"]["estimation"]["fragment_variants"][0]["gain"] = 3;
    nlohmann::json variantMissing = nlohmann::json::parse(withVariants);
    variantMissing["output"]["fragment_variants"].erase(0);
    nlohmann::json variantsWithoutInput = nlohmann::json::parse(withVariants);
    // The output keeps its fragment variants while the input no longer offers any.
    variantsWithoutInput["input"].erase("variants");
    struct Case {
        std::string text;
        const char* starts;
    };
    const Case cases[] = {
        {"", "This file is not a quorvane experiment: it is not a JSON document."},
        {"1,2,3\n", "This file is not a quorvane experiment"},
        {R"({"format": "something else"})", "This file is not a quorvane experiment."},
        {otherLetters.dump(), "This experiment comes from a different alphabet"},
        {shortSamples.dump(), "The experiment file is damaged: observable does not hold N samples"},
        {badPositions.dump(), "The experiment file is damaged"},
        {noOutput.dump(), "The experiment file is damaged"},
        {unknownGain.dump(),
         "The experiment file is damaged: estimated fragment variants name a variant its input does not give"},
        {variantMissing.dump(), "The experiment file is damaged: true fragment variants do not match the fragments"},
        {variantsWithoutInput.dump(),
         "The experiment file is damaged: true fragment variants are there without variants"},
        {good.substr(0, good.size() / 2), "This file is not a quorvane experiment: it is not a JSON document."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        try {
            ReadExperimentDocument(c.text, *alphabet);
            ADD_FAILURE() << "accepted";
        } catch (const ExperimentFileError& e) {
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the message begins with the expected text; otherwise the result is npos.
            EXPECT_EQ(std::string(e.what()).rfind(c.starts, 0), 0u) << e.what();
        }
    }
}

TEST(SequenceFileTest, ReadsSamplesInTheUsualLayouts) {
    struct Case {
        const char* text;
        std::vector<int32_t> samples;
    };
    // Without a chosen column, fields are taken line by line, so the two-column table gives 1, 10,
    // 2, 20. The last literal is split after the byte order mark because a hex escape takes in all
    // following hex digits: joined, the 3 would become part of the escape.
    const Case cases[] = {
        {"1\n-2\n3\n", {1, -2, 3}},
        {"sample\n4\n5", {4, 5}},
        {"time,value\r\n1,10\r\n2,20\r\n", {1, 10, 2, 20}},
        {"# recorded today\n7 8\t9;10\n\n# end\n", {7, 8, 9, 10}},
        {"+5,-2147483648,2147483647", {5, -2147483648, 2147483647}},
        {"\xEF\xBB\xBFsample\n4\n", {4}},
        {"\xEF\xBB\xBF"
         "3\n4",
         {3, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSequenceText(c.text), c.samples) << c.text;
    }
    // The same under Russian settings, whose decimal comma must not change what a number is.
    const testing::DecimalCommaLocale russian;
    // Skipping returns from the test at once, so the locale-independent pass has to come before
    // this line.
    if (!russian.Active()) GTEST_SKIP() << "the ru_RU.UTF-8 locale is not installed";
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSequenceText(c.text), c.samples) << c.text;
    }
    EXPECT_THROW(ParseSequenceText("1,5\n2.5\n"), SequenceFileError);
}

TEST(SequenceFileTest, RefusesWhatIsNotASequenceNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages are compared whole. Lines count from 1, an overlong number is reported as out of
    // range rather than as malformed, and a control byte is shown as a visible escape.
    const Case cases[] = {
        {"", "The file holds no samples."},
        {"header only\n# and a comment\n", "The file holds no samples."},
        {"1\n2.5\n", "Line 2: \"2.5\" is not a whole number."},
        {"1\nabc\n", "Line 2: \"abc\" is not a whole number."},
        {"2147483648\n", "Line 1: \"2147483648\" is beyond the 32-bit range of a sample."},
        {"1\n-99999999999999999999999\n",
         "Line 2: \"-99999999999999999999999\" is beyond the 32-bit range of a sample."},
        // A malformed first sample is no header: only a first field that starts with a letter is.
        {"1.5\n2\n", "Line 1: \"1.5\" is not a whole number."},
        {"1e400\n2\n", "Line 1: \"1e400\" is not a whole number."},
        {"0x10\n", "Line 1: \"0x10\" is not a whole number."},
        {"NaN\n2\n", "Line 1: \"NaN\" is not a whole number."},
        {"1\n+-5\n", "Line 2: \"+-5\" is not a whole number."},
        {"1\nx\x01y\n", "Line 2: \"x\\x01y\" is not a whole number."},
    };
    for (const Case& c : cases) {
        try {
            ParseSequenceText(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const SequenceFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The explicit length of 4 keeps the embedded zero byte; built from the bare literal, the
    // string would end before it and hold just a valid "1" line.
    EXPECT_THROW(ParseSequenceText(std::string("1\n\0\n", 4)), SequenceFileError);
}

TEST(SequenceFileTest, AColumnOfATableIsReadAloneAndThePreviewShowsTheTable) {
    const std::string table = "time,value\r\n0,-36\r\n1,-40\r\n2,7\r\n";
    struct Case {
        int32_t column;
        std::vector<int32_t> samples;
    };
    // Columns count from 1, and 0 means reading all fields. For this table, 2 gives -36, -40, 7.
    for (const Case& c : {Case{0, {0, -36, 1, -40, 2, 7}}, Case{1, {0, 1, 2}}, Case{2, {-36, -40, 7}}}) {
        EXPECT_EQ(ParseSequenceText(table, c.column), c.samples) << "column " << c.column;
    }
    // Only the chosen column must hold whole numbers; a line without it is refused by its number.
    EXPECT_EQ(ParseSequenceText("\xEF\xBB\xBFt;v\n0.5;4\n1.5;5\n", 2), (std::vector<int32_t>{4, 5}));
    // Empty cells keep the columns after them in place; blanks only space the cells out.
    EXPECT_EQ(ParseSequenceText("0,,137\n1, ,138\n", 3), (std::vector<int32_t>{137, 138}));
    // The x in column 3 is ignored because only column 2 is read, and the leading comma still
    // counts as an empty first cell.
    EXPECT_EQ(ParseSequenceText("a,b,c\n,4,\n , 5 ,x\n", 2), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(ParseSequenceText("1  2\t3\n", 3), (std::vector<int32_t>{3}));
    struct Refusal {
        const char* text;
        int32_t column;
        const char* message;
    };
    // The line number includes the header. The column is named when one was chosen, and also when
    // all fields are read from a line with several, as the last case shows.
    const Refusal refusals[] = {
        {"time,value\n0,1\n1\n", 2, "Line 3: there is no column 2 (the line holds 1)."},
        {"0,1\n1,x\n", 2, "Line 2, column 2: \"x\" is not a whole number."},
        {"0,1\n1,9999999999\n", 2, "Line 2, column 2: \"9999999999\" is beyond the 32-bit range of a sample."},
        {"0,1.5\n", 2, "Line 1, column 2: \"1.5\" is not a whole number."},
        {"time,value\n", 2, "The file holds no samples."},
        // An empty cell is a column: column 2 of "0,,137" is empty, not 137.
        {"0,,137\n", 2, "Line 1, column 2: the cell is empty."},
        {"t;v;w\n0;5;6\n1; ;7\n", 2, "Line 3, column 2: the cell is empty."},
        {"0,5\n1,\n", 2, "Line 2, column 2: the cell is empty."},
        {"0,1,2\n1,,\n", 3, "Line 2, column 3: the cell is empty."},
        {"1,2,x\n", 0, "Line 1, column 3: \"x\" is not a whole number."},
    };
    for (const Refusal& r : refusals) {
        try {
            ParseSequenceText(r.text, r.column);
            ADD_FAILURE() << "accepted " << r.text;
        } catch (const SequenceFileError& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }

    const SequencePreview preview = PreviewSequenceText("# made by hand\n" + table);
    EXPECT_EQ(preview.FirstLines, (std::vector<std::string>{"# made by hand", "time,value", "0,-36", "1,-40", "2,7"}));
    EXPECT_EQ(preview.Header, "time,value");
    EXPECT_EQ(preview.Columns, 2);
    // Reading all fields would give 6 samples here; the last column alone gives 3.
    EXPECT_EQ(preview.Samples, 3) << "a table is read by its last column";
    // The lines hold one and two fields, so this is no table: it counts as one column and all
    // three numbers are samples.
    const SequencePreview plain = PreviewSequenceText("5\n6 7\n");
    EXPECT_EQ(plain.Header, "");
    EXPECT_EQ(plain.Columns, 1);
    EXPECT_EQ(plain.Samples, 3);
    EXPECT_THROW(PreviewSequenceText("value\n1\nx\n"), SequenceFileError);
}

TEST(SequenceFileTest, EstimationCsvReadsBackAsTheSameArrangement) {
    // A sequence without its truth: the estimate alone, in three columns.
    const auto generated = Recorded(Request(kPreset600, false, 20, 31));
    CompletedRun alone;
    alone.Task = CopyTask(generated->Task);
    alone.HasTruth = false;
    const Arrangement a = ParseArrangementCsv(EstimationCsv(alone));
    EXPECT_EQ(a, ArrangementOf(alone.Task.Estimation));
    // 25 is the length of the three-column header with its line break: 8 + 1 + 8 + 1 + 6 + 1.
    EXPECT_EQ(EstimationCsv(alone).substr(0, 25), "fragment,position,series\n");
    EXPECT_EQ(ParseArrangementCsv("\xEF\xBB\xBF" + EstimationCsv(alone)), a) << "a byte order mark is skipped";

    // In order: no text, missing columns, numbering that starts at 2, series 0, a position that
    // goes back from 10 to 5, and a series that jumps from 1 to 3.
    const char* bad[] = {"",
                         "position\n1\n",
                         "fragment,position,series\n2,10,1\n",
                         "fragment,position,series\n1,10,0\n",
                         "fragment,position,series\n1,10,1\n2,5,1\n",
                         "fragment,position,series\n1,10,1\n2,60,3\n"};
    for (const char* text : bad) {
        EXPECT_THROW(ParseArrangementCsv(text), SequenceFileError) << text;
    }
}

TEST(SequenceFileTest, WithATruthTheExportMatchesEachFragmentAndReadsBackAsTheTruth) {
    // A loud run, so the estimate misses some positions and its count may differ from the truth's.
    const auto run = Recorded(Request(kPreset600, false, 300, 7));
    const std::string csv = EstimationCsv(*run);
    const Arrangement truth = ArrangementOf(run->Task.Unobservable);
    const Arrangement estimate = ArrangementOf(run->Task.Estimation);
    EXPECT_EQ(ParseArrangementCsv(csv), truth);
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "fragment,true_position,true_series,position,series,error,match");
    std::size_t trueRows = 0;
    std::size_t estimatedRows = 0;
    for (std::size_t row = 0; std::getline(lines, line); ++row) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        // Splitting this way keeps empty fields between commas but would drop an empty one at the
        // end of the line. The count of 7 holds because the last field, the match word, is filled
        // in each row.
        for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
        ASSERT_EQ(f.size(), 7u) << line;
        const bool hasTrue = !f[1].empty();
        const bool hasEstimate = !f[3].empty();
        EXPECT_EQ(f[6], hasTrue ? (hasEstimate ? "hit" : "miss") : "extra") << line;
        if (hasTrue) {
            // The row index advances on each line but trueRows only on true fragments, so they
            // part as soon as an extra row comes before a true one.
            EXPECT_EQ(row, trueRows) << "the true fragments come first, in order";
            EXPECT_EQ(f[0], std::to_string(++trueRows));
        }
        if (hasEstimate) ++estimatedRows;
        if (hasTrue && hasEstimate) {
            // The error is estimate minus truth: a true position of 10 estimated at 12 gives 2.
            const int64_t error = std::stoll(f[3]) - std::stoll(f[1]);
            EXPECT_EQ(std::stoll(f[5]), error) << line;
            EXPECT_LE(std::llabs(error), run->Tolerance) << line;
        } else {
            EXPECT_TRUE(f[5].empty()) << line;
        }
    }
    EXPECT_EQ(trueRows, truth.Positions.size());
    EXPECT_EQ(estimatedRows, estimate.Positions.size()) << "every estimated fragment is written once";

    // A file an earlier version wrote, pairing by index without the match column, still reads.
    EXPECT_EQ(ParseArrangementCsv("fragment,true_position,true_series,position,series,error\n"
                                  "1,10,1,12,1,2\n2,60,2,,,\n"),
              (Arrangement{{10, 60}, {1, 2}}));
    // The result is the truth, so the estimated 12 and the extra row at 90 leave no trace in it.
    EXPECT_EQ(ParseArrangementCsv("fragment,true_position,true_series,position,series,error,match\n"
                                  "1,10,1,12,1,2,hit\n2,60,2,,,,miss\n,,,90,2,,extra\n"),
              (Arrangement{{10, 60}, {1, 2}}));

    // In order: too few fields, a true position without its series, a position that is not a
    // number, a row without truth ahead of a true one, a missing match field, an unknown match
    // word, and an extra row ahead of a true one.
    const char* bad[] = {
        "fragment,true_position,true_series,position,series,error\n1,10,1,12\n",
        "fragment,true_position,true_series,position,series,error\n1,10,,12,1,2\n",
        "fragment,true_position,true_series,position,series,error\n1,10,1,x,1,2\n",
        "fragment,true_position,true_series,position,series,error\n1,,,12,1,\n2,30,1,,,\n",
        "fragment,true_position,true_series,position,series,error,match\n1,10,1,12,1,2\n",
        "fragment,true_position,true_series,position,series,error,match\n1,10,1,12,1,2,near\n",
        "fragment,true_position,true_series,position,series,error,match\n,,,90,2,,extra\n1,10,1,,,,miss\n",
    };
    for (const char* text : bad) {
        EXPECT_THROW(ParseArrangementCsv(text), SequenceFileError) << text;
    }
}

}  // namespace
}  // namespace quorvane
