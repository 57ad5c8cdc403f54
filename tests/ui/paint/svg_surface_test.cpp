/*
 * Draws on an SvgSurface and examines the SVG text that Document() returns. Exact output, such as
 * coordinates, colours and path grouping, is checked by searching for literal pieces; escaping and
 * the full results picture are checked by parsing the document as XML. The surface carries state
 * from call to call, namely mapping, pen, text colour and clip, so the order of calls in each test
 * decides what the document holds.
 */
#include "ui/paint/svg_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/completed_run.h"
#include "tests/support/decimal_comma.h"
#include "tests/support/xml_summary.h"
#include "ui/paint/results_picture.h"

namespace quorvane {
namespace {

using testing::SummariseXml;

// A literal search, so attribute order, spacing and number format all have to match the piece
// exactly.
bool Holds(const std::string& document, const std::string& piece) {
    return document.find(piece) != std::string::npos;
}

// Logical 100 x 100 onto 200 x 100 pixels with y upward: (10, 20) lands at (20, 80).
TEST(SvgSurface, MapsLogicalUnitsToPixelsWithYUpward) {
    SvgSurface svg(200, 100);
    svg.SetMapping(100, 100, 200, -100, 0, 100);
    svg.MoveTo(10, 20);
    svg.LineTo(30, 40);
    svg.LineTo(50, 40);
    // SVG wants the top-left corner, so the logical square from (0, 0) to (10, 10) starts at pixel
    // y = 90. The colour parts keep their leading zeros: 1, 2, 255 become 0102ff.
    svg.FillRect(0, 0, 10, 10, Rgb{1, 2, 255});
    svg.TextOut(25, 50, "top-left");
    const std::string doc = svg.Document();
    EXPECT_TRUE(Holds(doc, R"(d="M20 80 L60 60 L100 60")")) << doc;
    EXPECT_TRUE(Holds(doc, R"(<rect x="0" y="90" width="20" height="10" fill="#0102ff"/>)")) << doc;
    // The anchor is the text's top-left corner; the baseline sits one ascent below it.
    EXPECT_TRUE(Holds(doc, R"(<text x="50" y="59.6")")) << doc;
    EXPECT_TRUE(Holds(doc, R"(width="200" height="100" viewBox="0 0 200 100")")) << doc;
}

// Under Russian settings printf would write "M0,3 199,71", which an SVG reader takes for four numbers.
TEST(SvgSurface, CoordinatesKeepTheirPointUnderADecimalCommaLocale) {
    const testing::DecimalCommaLocale russian;
    if (!russian.Active()) GTEST_SKIP() << "the ru_RU.UTF-8 locale is not installed";
    SvgSurface svg(200, 100);
    // One unit is 0.2 pixels across and 0.1 down. The expected x values are those of whole units:
    // 1.5 counts as 1 and gives 0.2, 997.5 counts as 997 and gives 199.4. For y, 100 - 712 * 0.1 =
    // 28.8.
    svg.SetMapping(1000, 1000, 200, -100, 0, 100);
    svg.MoveTo(1.5, 5);
    svg.LineTo(997.5, 712);
    const std::string doc = svg.Document();
    EXPECT_TRUE(Holds(doc, R"(d="M0.2 99.5 L199.4 28.8")")) << doc;
    EXPECT_FALSE(Holds(doc, "0,2")) << doc;
}

TEST(SvgSurface, EachPenGetsItsOwnPathAndDotsAreDashed) {
    SvgSurface svg(50, 50);
    svg.MoveTo(0, 0);
    svg.LineTo(10, 0);
    // SelectPen hands back the previous pen, here the default one: solid, black, width 1.
    const Pen solid = svg.SelectPen({PenStyle::Dot, 2, kBlue});
    EXPECT_EQ(solid, Pen{});
    svg.MoveTo(0, 5);
    svg.LineTo(10, 5);
    // The pen has not changed, so this second stroke joins the same path element with another M.
    svg.MoveTo(0, 7);
    svg.LineTo(10, 7);
    const std::string doc = svg.Document();
    EXPECT_TRUE(Holds(doc, R"(<path d="M0 0 L10 0" fill="none" stroke="#000000" stroke-width="1"/>)")) << doc;
    EXPECT_TRUE(Holds(
        doc,
        R"(<path d="M0 5 L10 5 M0 7 L10 7" fill="none" stroke="#0000ff" stroke-width="2" stroke-dasharray="1 2"/>)"))
        << doc;
}

TEST(SvgSurface, TextsAreEscapedAndTheDocumentParses) {
    struct Case {
        std::string text;
        std::string parsed;  // what an XML reader gives back
    };
    // Control characters that XML 1.0 forbids even as references come back as one space each,
    // hence the two spaces after "bell".
    const Case cases[] = {
        {"plain", "plain"},
        {"a<b & c>d", "a<b & c>d"},
        {R"(say "hi" & 'bye')", R"(say "hi" & 'bye')"},
        {"line\nbreak", "line\nbreak"},
        {std::string("bell\x07") + "\x01", "bell  "},
        {"Оценка", "Оценка"},
        {"]]>", "]]>"},
    };
    SvgSurface svg(100, 100);
    for (const Case& c : cases) {
        svg.TextOut(0, 0, c.text);
    }
    // Comparing after parsing accepts any valid way of escaping and still proves that the reader
    // gets the text back.
    const testing::XmlSummary xml = SummariseXml(svg.Document());
    ASSERT_TRUE(xml.WellFormed) << xml.Error;
    EXPECT_EQ(xml.Root, "svg");
    ASSERT_EQ(xml.Texts.size(), std::size(cases));
    for (std::size_t i = 0; i < xml.Texts.size(); ++i) {
        EXPECT_EQ(xml.Texts[i], cases[i].parsed);
    }
}

TEST(SvgSurface, TextsTakeTheSelectedColourAndStartBlack) {
    SvgSurface svg(100, 100);
    svg.TextOut(0, 0, "a");
    EXPECT_EQ(svg.SelectTextColor({200, 120, 0}), kBlack);
    svg.TextOut(0, 0, "b");
    const std::string doc = svg.Document();
    // The pieces tie a colour to its text, so fill must be the last attribute before the content.
    // In hexadecimal 200, 120, 0 is c87800.
    EXPECT_NE(doc.find("fill=\"#000000\">a<"), std::string::npos) << doc;
    EXPECT_NE(doc.find("fill=\"#c87800\">b<"), std::string::npos) << doc;
}

TEST(SvgSurface, ResultsPictureParsesAndHoldsTheThreeTitles) {
    const SeriesTask task = testing::CompletedRun({3, 11}, false, 30, kPreset600, 17);
    SvgSurface svg(1200, 700);
    PaintResults(svg, task);
    const testing::XmlSummary xml = SummariseXml(svg.Document());
    ASSERT_TRUE(xml.WellFormed) << xml.Error;
    for (const char* title : {"Unobservable Sequence", "Observable Sequence", "Estimation"}) {
        EXPECT_NE(std::find(xml.Texts.begin(), xml.Texts.end(), title), xml.Texts.end()) << title;
    }
    // One label per true and per estimated fragment besides the titles.
    EXPECT_EQ(xml.Texts.size(), 3u + task.Unobservable.FragCount + task.Estimation.FragCount);
}

TEST(SvgSurface, ClipsGroupWhatFollowsAndTextsStayInsideTheDocument) {
    SvgSurface svg(200, 100);
    svg.SetMapping(100, 100, 200, -100, 0, 100);
    // At 2 by 1 pixels per unit the clip covers x 0 to 100 and y 80 to 100.
    svg.ClipTo(0, 0, 50, 20);
    svg.MoveTo(0, 0);
    // Runs past the clip and is still written at full length; the clip path does the cutting.
    svg.LineTo(100, 100);
    svg.ClearClip();
    svg.MoveTo(0, 50);
    svg.LineTo(10, 50);
    svg.TextOut(95, 105, "edge");  // above the top and past the right edge
    const std::string doc = svg.Document();
    EXPECT_TRUE(Holds(doc, R"(<clipPath id="clip1"><rect x="0" y="80" width="100" height="20"/></clipPath>)")) << doc;
    // The x delimiter is needed because the piece itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    const std::size_t group = doc.find(R"x(<g clip-path="url(#clip1)">)x");
    const std::size_t clipped = doc.find("M0 100 L200 0");
    const std::size_t closed = doc.find("</g>");
    const std::size_t free = doc.find("M0 50 L20 50");
    // A failed find gives npos, the largest value. For the other three positions that breaks one
    // of the comparisons below, but a missing free line would satisfy the last one, so it is
    // checked first.
    ASSERT_NE(free, std::string::npos) << doc;
    EXPECT_LT(group, clipped);
    EXPECT_LT(clipped, closed);
    EXPECT_LT(closed, free) << "a cleared clip closes its group";
    // "edge" is 4 x 7 pixels wide: its box ends at the right edge, its top at the top edge.
    EXPECT_TRUE(Holds(doc, R"(<text x="172" y="9.6")")) << doc;
    EXPECT_TRUE(SummariseXml(doc).WellFormed);
}

}  // namespace
}  // namespace quorvane
