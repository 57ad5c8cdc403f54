/*
 * Draws through a QtSurface onto small white in-memory images and reads the pixels back, so
 * mapping, client rectangle, clipping and text placement are judged by what lands on the image.
 * The surface lives in an inner block and is destroyed before the image is read. The last test
 * paints whole results that way and counts dark pixels row by row.
 */
#include "ui/qt_surface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>

#include "ui/paint/results_picture.h"

namespace quorvane {
namespace {

// The fill is needed because a new QImage holds uninitialized pixels.
QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Mid-grey is the limit, so faint antialiased edges do not count. Pure red does: its grey value is
// 255 * 11 / 32 = 87.
bool IsInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

TEST(QtSurface, LogicalPointsLandWhereTheMappingSays) {
    QImage image = Blank(200, 100);
    {
        QtSurface s(&image);
        // 400 x 1000 logical units over 200 x 100 pixels, y upward from the bottom edge.
        s.SetMapping(400, 1000, 200, -100, 0, 100);
        // x = 100 * 200 / 400 = 50 and y = 100 - 250 * 100 / 1000 = 75.
        const QPointF p = s.Map(100, 250);
        EXPECT_DOUBLE_EQ(p.x(), 50.0);
        EXPECT_DOUBLE_EQ(p.y(), 75.0);
        // Covers pixel columns 50 to 70 and rows 65 to 75: the larger logical y is the upper edge.
        s.FillRect(100, 250, 140, 350, Rgb{255, 0, 0});
        s.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
        s.MoveTo(0, 900);
        s.LineTo(398, 900);
    }
    EXPECT_EQ(image.pixelColor(55, 70), QColor(255, 0, 0)) << "inside the filled rectangle";
    EXPECT_EQ(image.pixelColor(45, 70), QColor(Qt::white)) << "left of it";
    EXPECT_TRUE(IsInk(image.pixel(100, 10))) << "the line at logical y 900 is pixel row 10";
    // Row 90 is where the line would be if y grew downward.
    EXPECT_FALSE(IsInk(image.pixel(100, 90)));
}

TEST(QtSurface, ClientRectOffsetsAndClipsThePicture) {
    QImage image = Blank(60, 60);
    {
        QtSurface s(&image, QRect(10, 10, 40, 40));
        EXPECT_EQ(s.ClientWidth(), 40);
        s.FillClient(Rgb{0, 0, 255});
        s.SetMapping(40, 40, 40, -40, 0, 40);
        // Logical 0 is the client's bottom, row 40, and the client starts 10 rows down the image:
        // 40 + 10 = 50.
        EXPECT_DOUBLE_EQ(s.Map(0, 0).y(), 50.0);
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white)) << "the border is left alone";
    EXPECT_EQ(image.pixelColor(30, 30), QColor(0, 0, 255));
}

TEST(QtSurface, CyrillicTextIsUprightRealGlyphsAnchoredAtItsTopLeft) {
    // The painter takes the application's font, which the test main sets to DejaVu Sans 12 px.
    const QFontMetrics metrics(QApplication::font());
    for (const QChar c : QStringLiteral("Длинаобразц")) {
        EXPECT_TRUE(metrics.inFont(c)) << "no glyph for U+" << std::hex << static_cast<int>(c.unicode());
    }
    const auto render = [](const std::string& text) {
        QImage image = Blank(120, 60);
        {
            QtSurface s(&image);
            s.SetMapping(120, 60, 120, -60, 0, 60);  // y upward: a mirrored text would show here
            s.SetTransparentBackground();
            s.TextOut(10, 50, text);
        }
        return image;
    };
    const QImage te = render("Т");
    // top stays -1 when nothing was drawn; left starts beyond the 120 columns, so the first ink
    // replaces it. Rows are scanned downward, so the last one with ink is the bottom.
    int top = -1, bottom = -1, left = 1000;
    std::vector<int> inkPerRow(60, 0);
    for (int y = 0; y < te.height(); ++y) {
        for (int x = 0; x < te.width(); ++x) {
            if (!IsInk(te.pixel(x, y))) continue;
            inkPerRow[static_cast<std::size_t>(y)]++;
            if (top < 0) top = y;
            bottom = y;
            left = std::min(left, x);
        }
    }
    ASSERT_GE(top, 0) << "the text was drawn";
    EXPECT_GE(top, 10) << "the glyph hangs below its anchor, pixel row 10";
    EXPECT_LT(bottom, 10 + metrics.height());
    EXPECT_GE(left, 10) << "and starts right of it";
    EXPECT_GT(inkPerRow[static_cast<std::size_t>(top)], 2 * inkPerRow[static_cast<std::size_t>(bottom)])
        << "the bar of Т is at the top: the text is upright";
    EXPECT_NE(render("Д"), render("Л")) << "distinct glyphs, not placeholder boxes";
}

TEST(QtSurface, ATextCrossingTheClientEdgeIsDrawnJustInsideIt) {
    const auto render = [](int x, int y) {
        QImage image = Blank(200, 100);
        {
            QtSurface s(&image, QRect(10, 10, 180, 80));
            s.SetTransparentBackground();
            s.TextOut(x, y, "Жук");
        }
        return image;
    };
    const int width = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Жук"));
    const int height = QFontMetrics(QApplication::font()).height();
    EXPECT_EQ(render(5, -7), render(5, 0)) << "above the top edge";
    EXPECT_EQ(render(-30, 20), render(0, 20)) << "left of the left edge";
    // Starting at 175 leaves 5 columns for the word, so it is moved left until its advance width
    // ends at 180.
    EXPECT_EQ(render(175, 20), render(180 - width, 20)) << "past the right edge";
    EXPECT_EQ(render(40, 79), render(40, 80 - height)) << "past the bottom edge";
    // Without this case a surface that pushed every text to the edge would pass.
    EXPECT_NE(render(5, 3), render(5, 0)) << "a text inside stays where it is";
}

TEST(QtSurface, ClipKeepsDrawingInsideItsRectangleAndTheClient) {
    QImage image = Blank(100, 100);
    {
        QtSurface s(&image, QRect(0, 0, 80, 100));
        s.SetMapping(100, 100, 80, -100, 0, 100);  // y upward
        // Pixel rows 40 to 60. Logical x 200 is pixel 160, twice the client's width, so the client
        // must still limit the clip.
        s.ClipTo(0, 40, 200, 60);                  // past the client on the right
        s.FillRect(0, 0, 200, 100, Rgb{255, 0, 0});
        s.ClearClip();
        s.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
        s.MoveTo(0, 10);
        s.LineTo(100, 10);
    }
    EXPECT_EQ(image.pixelColor(40, 50), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(40, 30), QColor(Qt::white)) << "above the clip";
    EXPECT_EQ(image.pixelColor(40, 70), QColor(Qt::white)) << "below the clip";
    // Within the clip's rows and the fill's width of 160 pixels, so only the client's edge at 80
    // keeps it white.
    EXPECT_EQ(image.pixelColor(90, 50), QColor(Qt::white)) << "outside the client";
    EXPECT_TRUE(IsInk(image.pixel(40, 90))) << "a cleared clip lets the line through";
}

// A curve far louder than its plot: the other two plots show only their own baselines.
TEST(QtSurface, ANoisyObservableCurveStaysInItsOwnStrip) {
    SeriesTask task;
    task.N = 300;
    task.FragLen = 20;
    for (Signal* sig : std::initializer_list<Signal*>{&task.Unobservable, &task.Observable, &task.Estimation}) {
        sig->Length = 300;
        sig->Samples.assign(300, 0);
    }
    for (int32_t i = 0; i < 300; ++i) task.Observable.Samples[static_cast<std::size_t>(i)] = i % 2 ? 3000 : -3000;
    QImage image = Blank(680, 550);  // 1 logical unit in x is 2 pixels, 1100 in y are 550
    {
        QtSurface s(&image);
        PaintResults(s, task);
    }
    // Logical y 0 is row 550 and two units make a row: the observable strip, 750 to 350, is rows
    // 175 to 375, and the baselines 950 and 150 are rows 75 and 475.
    const auto row = [](int logicalY) { return 550 - logicalY / 2; };
    int inkOutside = 0;
    for (int y = 0; y < 550; ++y) {
        const bool inObservable = y >= row(750) && y <= row(350);
        const bool baseline = std::abs(y - row(950)) <= 1 || std::abs(y - row(150)) <= 1;
        if (inObservable || baseline || y < 20 || std::abs(y - row(305)) < 20) continue;  // titles rows
        int inRow = 0;
        for (int x = 0; x < 680; ++x) inRow += IsInk(image.pixel(x, y));
        EXPECT_EQ(inRow, 0) << "row " << y;
        inkOutside += inRow;
    }
    EXPECT_EQ(inkOutside, 0);
    int inkInside = 0;
    // A painter that dropped the curve altogether would pass the loop above, so row 200 must be
    // dark in more than 200 of its 680 columns.
    for (int x = 0; x < 680; ++x) inkInside += IsInk(image.pixel(x, row(700)));
    EXPECT_GT(inkInside, 200) << "the curve itself is drawn inside its strip";
}

}  // namespace
}  // namespace quorvane
