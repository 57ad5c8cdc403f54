// The study's CSV rows: written and read back whole whatever the locale, and refused when they
// are another study's, another shard's or out of their order.
#include "formats/study_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/input_error.h"
#include "formats/study_document.h"
#include "tests/study/study_fixtures.h"
#include "tests/support/decimal_comma.h"

namespace quorvane {
namespace {

using namespace study_fixtures;

// Qt leaves the C library in the user's locale: under Russian settings the rows must still be
// written with points and read back whole, so a resumed study gives the bytes of one run in C.
TEST(StudyCsv, RowsAreWrittenAndReadBackTheSameUnderADecimalCommaLocale) {
    json doc = SmallStudy();
    doc["trials"] = 3;
    const StudyRequest request = ReadStudyRequest(doc);
    const StudyOutput plain = RunAll(request, Threads(1));
    // Without a fraction in the rows, the comparisons below would pass even if the locale leaked
    // into them.
    ASSERT_NE(plain.Csv.find('.'), std::string::npos) << "the rows should hold fractions";
    // Made only after the plain run, so that run is the reference; both later runs happen while
    // this object lives.
    const testing::DecimalCommaLocale russian;
    if (!russian.Active()) GTEST_SKIP() << "the ru_RU.UTF-8 locale is not installed";
    const StudyOutput written = RunAll(request, Threads(1));
    EXPECT_EQ(written.Csv, plain.Csv);
    // The inner find ends the header and the next two each end a row, so the prefix is the header
    // and two rows: in "h\na\nb\nc\n" the newlines are at 1, 3 and 5, and the cut falls at 6.
    const std::size_t firstTrial = plain.Csv.find('\n', plain.Csv.find('\n', plain.Csv.find('\n') + 1) + 1) + 1;
    const StudyOutput resumed = RunAll(request, Threads(1), plain.Csv.substr(0, firstTrial));
    EXPECT_EQ(resumed.Csv, plain.Csv);
    EXPECT_EQ(resumed.Summary, plain.Summary);
}

TEST(StudyCsv, RowsOfAnotherStudyOrOrderAreRefused) {
    const StudyRequest request = ReadStudyRequest(SmallStudy());
    const std::string csv = RunAll(request, Threads(1)).Csv;
    json otherSeed = SmallStudy();
    otherSeed["seed"] = 8;
    // The length reaches through the row's own newline, so firstRow keeps its line end; the code
    // below relies on that when it drops the last character.
    const std::string firstRow = csv.substr(csv.find('\n') + 1, csv.find('\n', csv.find('\n') + 1) - csv.find('\n'));
    const std::string badNumber = StudyCsvHeader(request) + firstRow.substr(0, firstRow.rfind(',') + 1) + "x\n";
    const std::string swapped = [&] {
        std::string text = csv;
        const std::size_t second = text.find('\n') + 1;
        text.replace(second, 1, "9");  // trial 0 named 9
        return text;
    }();
    // The rows with one field of the first row set to `value`, as a hand edit would leave them.
    const auto edited = [&](const std::string& column, const std::string& value) {
        std::vector<std::string> names;
        // The header ends in a newline, which is cut off so that it does not cling to the last
        // column's name.
        std::stringstream header(StudyCsvHeader(request).substr(0, StudyCsvHeader(request).size() - 1));
        for (std::string name; std::getline(header, name, ',');) names.push_back(name);
        std::vector<std::string> fields;
        std::stringstream row(firstRow.substr(0, firstRow.size() - 1));
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        // getline gives no last field for a row that ends in a comma: "a,b," yields two. The empty
        // one is added so that the fields stay level with the names.
        if (firstRow[firstRow.size() - 2] == ',') fields.emplace_back();
        // A column name not in the header gives an index past the last field, and at() then throws
        // instead of editing the wrong place.
        const std::size_t at = static_cast<std::size_t>(std::find(names.begin(), names.end(), column) - names.begin());
        fields.at(at) = value;
        std::string text = StudyCsvHeader(request);
        for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + fields[i];
        return text + "\n";
    };
    // The study and shard are what the reader expects, the text is what it is given, and the
    // problem must occur somewhere in the message.
    struct Case {
        const char* name;
        StudyRequest study;
        StudyShard shard;
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {"recall nan", request, {}, edited("recall", "nan"), "recall is not a finite number"},
        {"nsr beyond a double", request, {}, edited("nsr", "1e400"), "nsr is not a finite number"},
        {"a negative exact count", request, {}, edited("exact", "-5"), "0 <= exact <= found"},
        {"precision not found / estimated", request, {}, edited("precision", "0.25"), "precision is not found"},
        {"count_error not their difference", request, {}, edited("count_error", "7"), "count_error is not"},
        {"a negative noise ratio", request, {}, edited("all_nsr", "-1"), "a noise ratio is negative"},
        {"another seed", ReadStudyRequest(otherSeed), {}, csv, "line 2 should begin 0,0,known,"},
        {"another shard", request, {1, 2}, csv, "line 2 should begin 1,0,known,"},
        {"a trial out of its place", request, {}, swapped, "line 2 should begin 0,0,known,"},
        {"another header", ReadStudyRequest(RandomStudy()), {}, csv, "line 1 is not the header"},
        {"a field too few", request, {}, StudyCsvHeader(request) + "0,0,known,2065550767\n", "line 2 has 4 fields"},
        {"a word for a number", request, {}, badNumber, "line 2 is not a row: cost_gap is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        try {
            StudyCsvReader reader(in, "rows.csv", c.study, c.shard);
            // Reads until the rows run out or one is refused; the constructor stands in the try as
            // well, so a refusal from either is caught.
            while (reader.Next()) {
            }
            ADD_FAILURE() << "accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            EXPECT_TRUE(std::string(e.what()).starts_with("file \"rows.csv\": ")) << e.what();
        }
    }
}

}  // namespace
}  // namespace quorvane
