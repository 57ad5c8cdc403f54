/*
 * Checks the reading of letters from text, one letter to a line of whole numbers, into vectors of
 * samples, and the writing of an alphabet back to such text. Tables of cases feed the parsers and
 * compare either the letters returned or the message of the LetterFileError thrown.
 * ParseLetterText gives one flat set, while ParseLetterTakes groups lines under "# letter"
 * headers. The last test closes the loop by writing alphabets and parsing the result.
 */
#include "formats/letter_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lcg.h"
#include "tests/support/decimal_comma.h"
#include "tests/support/own_letters.h"

namespace quorvane {
namespace {

using Letters = std::vector<std::vector<int32_t>>;

TEST(LetterFileTest, ReadsLettersInTheUsualLayouts) {
    struct Case {
        const char* name;
        std::string text;
        Letters letters;
    };
    // Blanks around a separator belong to it, so "5 ; 6" gives two samples and no empty one
    // between them; that same text also ends without a newline, and its last letter must still
    // count.
    const Case cases[] = {
        {"commas", "1,2,3\n-4,5,-6\n", {{1, 2, 3}, {-4, 5, -6}}},
        {"blanks, tabs and semicolons", "1 2\t3\n4;5 ; 6", {{1, 2, 3}, {4, 5, 6}}},
        {"comments, blank lines and CRLF",
         "# two letters\r\n\r\n1,2\r\n  # indented note\r\n+3,-4\r\n",
         {{1, 2}, {3, -4}}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "7,8\n",
         {{7, 8}}},
        {"32-bit extremes", "-2147483648,2147483647\n", {{-2147483648, 2147483647}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseLetterText(c.text), c.letters);
    }
}

TEST(LetterFileTest, RefusesWhatIsNotASetOfLettersNamingTheLine) {
    std::string tooMany;
    // Both loops run to the limit inclusive, so they build one item too many: 301 lines against
    // 300 letters, and 100001 samples against 100000.
    for (int32_t i = 0; i <= kMostOwnLetters; ++i) tooMany += "1,2\n";
    std::string tooLong;
    for (int32_t i = 0; i <= kMostLetterSamples; ++i) tooLong += "1 ";
    struct Case {
        std::string text;
        const char* message;
    };
    // The text with a NUL needs its explicit length of 5, or the string would end before that
    // byte. A control byte in a bad sample must come back escaped in the message.
    const Case cases[] = {
        {"", "The file holds no letters."},
        {"# only a comment\n\n", "The file holds no letters."},
        {std::string("1,2\n\0", 5), "This is not a text file of letters."},
        {"1,2\n3\n", "Line 2: a letter needs at least 2 samples."},
        {"1,2,3\n4,5\n", "Line 2: this letter has 2 samples, but the first has 3; all letters must be of one length."},
        {"1,2\n1.5,2\n", "Line 2: \"1.5\" is not a whole number."},
        {"1,x\x1b[2J\n", "Line 1: \"x\\x1b[2J\" is not a whole number."},
        {"1,2147483648\n", "Line 1: \"2147483648\" is beyond the 32-bit range of a sample."},
        {"1,99999999999999999999\n", "Line 1: \"99999999999999999999\" is beyond the 32-bit range of a sample."},
        {"1,+-2\n", "Line 1: \"+-2\" is not a whole number."},
        {tooMany, "Line 301: a file holds at most 300 letters."},
        {tooLong, "Line 1: a letter holds at most 100000 samples."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ParseLetterText(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const LetterFileError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// What Save Letters writes, Open Letters reads back exactly, whatever the locale.
TEST(LetterFileTest, TakesUnderLetterHeaders) {
    using Takes = std::vector<Letters>;
    struct Case {
        const char* name;
        std::string text;
        Takes expected;  // empty: the file has no headers and is read letter by letter
    };
    // Headers match whatever their case, blanks or CR, while another comment starts no group.
    // Takes of one letter may differ in length, here 2 and 3 samples, which ParseLetterText
    // refuses.
    const Case cases[] = {
        {"no headers", "1,2\n3,4\n", {}},
        {"two takes and one",
         "# letter\n1,2\n3,4,5\n#  LETTER \r\n# a comment\n6 7\n",
         {{{1, 2}, {3, 4, 5}}, {{6, 7}}}},
        {"a mark and blank lines", "\xEF\xBB\xBF# letter\n\n1;2;3\n", {{{1, 2, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseLetterTakes(c.text), c.expected);
    }
    const struct {
        std::string text;
        const char* error;
    } refusals[] = {
        {"# letter\n# letter\n1,2\n", "Line 2"},
        {"1,2\n# letter\n3,4\n", "Line 1"},
        {"# letter\n1\n", "Line 2"},
        {"# letter\n1,2\n# letter\n", "no take"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.text);
        try {
            ParseLetterTakes(r.text);
            ADD_FAILURE() << "accepted";
        } catch (const LetterFileError& e) {
            EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << e.what();
        }
    }
}

TEST(LetterFileTest, WrittenLettersReadBackExactly) {
    // Stays in scope to the end of the test, so writing and parsing both run under it.
    const testing::DecimalCommaLocale comma;
    Lcg start;
    const auto standard = BuildAlphabet(start);
    const auto own = OwnAlphabet(testing::OwnLetters(5, 32));
    for (const Alphabet* alphabet : {standard.get(), own.get()}) {
        EXPECT_EQ(ParseLetterText(LetterFileText(*alphabet)), LettersOf(*alphabet));
    }
    EXPECT_TRUE(IsStandardAlphabet(*standard));
    EXPECT_FALSE(IsStandardAlphabet(*own));
    // The amplitude is the largest absolute sample, so -7 gives 7; letters of zeros give 1, not 0.
    EXPECT_EQ(OwnAlphabet({{3, -7}, {5, 1}})->MaxAmplitude, 7);
    EXPECT_EQ(OwnAlphabet({{0, 0}})->MaxAmplitude, 1);
}

}  // namespace
}  // namespace quorvane
