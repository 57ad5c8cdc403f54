/*
 * Drives the results pane with wheel, mouse and key events and checks which samples it then shows.
 * The fixture puts a completed run of 1200 samples into the window's state and sends input at
 * pixel columns of the pane's client area. Tests read the pane's View, an inclusive range of
 * samples, and convert between samples and columns with SamplePixel and SampleAtPixel. That
 * mapping follows the current view, so a position from before a zoom has to be taken before it.
 * Other checks read the status bar, count coloured pixels in a grab and search a saved SVG.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "run/completed_run.h"
#include "tests/support/completed_run.h"
#include "tests/support/frame_fixture.h"
#include "ui/paint/readout.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/results_view.h"
#include "ui/paint/run_picture.h"
#include "ui/run_commands.h"

namespace quorvane {
namespace {

using testing::FrameTest;

/** The results view of a completed run on the 1200 preset, the pane at a known client width. */
class ResultsPaneTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is asked for
        // here before the frame is used.
        if (HasFatalFailure()) return;
        Show(4);
    }

    // Puts a new run into the frame's state. Pending events are processed before it returns, so a
    // test can read the pane's view and width at once.
    void Show(uint32_t seed) {
        auto run = std::make_shared<CompletedRun>();
        run->Task = testing::CompletedRun({3, 5}, true, 10, kPreset1200, seed);
        frame->State().ShowRun(run);
        QApplication::processEvents();
    }

    ResultsPane& Pane() const { return *frame->GetResultsPane(); }
    int Width() const { return Pane().ClientRect().width(); }
    /** The widget position of client pixel column `px`, halfway down. */
    QPoint At(double px) const {
        // The fraction of a pixel is dropped: 360.9 lands on column 360. A test that needs the
        // exact sample under the pointer has to round its column down first.
        return Pane().ClientRect().topLeft() + QPoint(static_cast<int>(px), Pane().ClientRect().height() / 2);
    }
    double PixelOf(int64_t sample) const { return SamplePixel(Pane().View(), sample, Width()); }

    // Turns the wheel with the pointer at column `px`. Qt counts in eighths of a degree and a
    // usual notch is 15 degrees, so 120 is one notch; positive values zoom in here. sendEvent
    // delivers before it returns, so the new view can be read on the next line.
    void Wheel(double px, int delta) {
        const QPointF at = At(px);
        QWheelEvent wheel(at, Pane().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Pane(), &wheel);
    }
    // The move is built by hand so that it names the left button as held, as in a real drag.
    // Columns may lie outside the pane, like the -5000 used below.
    void Drag(double fromPx, double toPx) {
        QTest::mousePress(&Pane(), Qt::LeftButton, Qt::NoModifier, At(fromPx));
        QMouseEvent move(QEvent::MouseMove, At(toPx), Pane().mapToGlobal(At(toPx)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&Pane(), &move);
        QTest::mouseRelease(&Pane(), Qt::LeftButton, Qt::NoModifier, At(toPx));
    }
};

TEST_F(ResultsPaneTest, WheelZoomsAroundThePointerAndKeepsItsSampleThere) {
    ASSERT_EQ(Pane().View(), WholeSequence(1200));
    ASSERT_GT(Width(), 300);
    // Away from the middle on purpose: in a pane 300 pixels wide, a notch around the centre
    // instead of the pointer would shift this sample by about 14 pixels and fail the check.
    const double px = 0.3 * Width();
    const int64_t sample = static_cast<int64_t>(SampleAtPixel(Pane().View(), px, Width()));
    const double before = PixelOf(sample);
    const double gapBefore = PixelOf(sample + 10) - before;
    Wheel(px, 120);
    const SampleRange zoomed = Pane().View();
    EXPECT_EQ(zoomed.Last - zoomed.First + 1, 960) << "one notch shows 1.25 times fewer samples";
    EXPECT_NEAR(PixelOf(sample), before, 1.0) << "the sample under the pointer stays under it";
    // The scale grows by 1.24, not 1.25: the expected ratio counts 40 samples more than each view
    // holds, 1200 + 40 = 1240 before and 960 + 40 = 1000 after.
    EXPECT_NEAR((PixelOf(sample + 10) - PixelOf(sample)) / gapBefore, 1240.0 / 1000.0, 0.01);
    Wheel(px, 10 * 120);
    EXPECT_NEAR(PixelOf(sample), before, 1.0);
    Wheel(px, -120);
    EXPECT_GT(Pane().View().Last - Pane().View().First, 0);
    Wheel(px, -100 * 120);
    EXPECT_EQ(Pane().View(), WholeSequence(1200)) << "zooming out stops at the whole sequence";
}

TEST_F(ResultsPaneTest, DragAndArrowsPanHomeDoubleClickAndANewRunReset) {
    // Four notches leave about 1200 / 1.25^4 = 491 samples around the middle, with room to pan
    // both ways.
    Wheel(Width() / 2.0, 4 * 120);
    const SampleRange zoomed = Pane().View();
    ASSERT_LT(zoomed.Last - zoomed.First + 1, 600);
    const int64_t sample = (zoomed.First + zoomed.Last) / 2;
    const double before = PixelOf(sample);
    Drag(200, 260);
    EXPECT_NEAR(PixelOf(sample), before + 60, 1.5) << "the content follows the pointer";
    EXPECT_EQ(Pane().View().Last - Pane().View().First, zoomed.Last - zoomed.First) << "a pan keeps the span";

    const double afterDrag = PixelOf(sample);
    QTest::keyClick(&Pane(), Qt::Key_Right);
    EXPECT_NEAR(PixelOf(sample), afterDrag - Width() / 10.0, 1.5);
    QTest::keyClick(&Pane(), Qt::Key_Left);
    EXPECT_NEAR(PixelOf(sample), afterDrag, 1.5);

    QTest::keyClick(&Pane(), Qt::Key_Home);
    EXPECT_EQ(Pane().View(), WholeSequence(1200));
    QTest::keyClick(&Pane(), Qt::Key_Plus);
    const SampleRange plus = Pane().View();
    EXPECT_EQ(plus.Last - plus.First + 1, 379) << "a key's step is the square root of ten: 1200 / 3.16";
    EXPECT_NEAR(SampleAtPixel(plus, Width() / 2.0, Width()), SampleAtPixel(WholeSequence(1200), Width() / 2.0, Width()),
                1.0)
        << "+ zooms around the middle";
    QTest::keyClick(&Pane(), Qt::Key_Minus);
    EXPECT_EQ(Pane().View(), WholeSequence(1200));

    Wheel(100, 3 * 120);
    QTest::mouseDClick(&Pane(), Qt::LeftButton, Qt::NoModifier, At(100));
    EXPECT_EQ(Pane().View(), WholeSequence(1200));

    Wheel(100, 3 * 120);
    ASSERT_NE(Pane().View(), WholeSequence(1200));
    Show(5);
    EXPECT_EQ(Pane().View(), WholeSequence(1200)) << "a new run is shown whole";
}

TEST_F(ResultsPaneTest, PansStopAtTheSequencesEnds) {
    // Five notches leave about 1200 / 1.25^5 = 393 samples, a third of the run. Fifty steps of a
    // tenth of the pane make five panes, more than there is to pass, so the view must stop at
    // sample 0.
    Wheel(0, 5 * 120);
    const int64_t span = Pane().View().Last - Pane().View().First;
    for (int i = 0; i < 50; ++i) QTest::keyClick(&Pane(), Qt::Key_Left);
    EXPECT_EQ(Pane().View().First, 0);
    // Pulls the content 5010 pixels to the left, towards the last sample. The span is compared
    // afterwards because a stop at an end must shift the range, not shorten it.
    Drag(10, -5000);
    EXPECT_EQ(Pane().View().Last, 1199);
    EXPECT_EQ(Pane().View().Last - Pane().View().First, span);
}

// The View menu holds the steps the keys and the wheel take, for a user who looks for them there;
// the status bar reads the sample under the pointer.
TEST_F(ResultsPaneTest, TheViewMenuZoomsAndPansAndTheStatusBarReadsTheSampleUnderThePointer) {
    // The actions are picked by index below, so their order is part of what is tested, and the
    // count is asserted before the first index is used.
    const std::vector<QAction*>& steps = frame->NavigationActions();
    ASSERT_EQ(steps.size(), 5u);
    for (QAction* step : steps) EXPECT_FALSE(step->shortcut().isEmpty()) << step->text().toStdString();
    steps[0]->trigger();  // Zoom In
    const SampleRange zoomed = Pane().View();
    EXPECT_LT(zoomed.Last - zoomed.First + 1, 1200);
    // The zoomed view has samples left on both sides, so a step right and a step left cancel out
    // exactly. At an end the first step would be cut short and the second would overshoot.
    steps[4]->trigger();  // Pan Right
    EXPECT_GT(Pane().View().First, zoomed.First);
    steps[3]->trigger();  // Pan Left
    EXPECT_EQ(Pane().View(), zoomed);
    steps[1]->trigger();  // Zoom Out
    steps[2]->trigger();  // Show All
    EXPECT_EQ(Pane().View(), WholeSequence(1200));

    const int64_t sample = 600;
    QMouseEvent move(QEvent::MouseMove, At(PixelOf(sample)), Pane().mapToGlobal(At(PixelOf(sample))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Pane(), &move);
    const std::string shown = frame->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(shown.rfind("Sample 600: unobservable ", 0), 0u) << shown;
    EXPECT_EQ(shown, ReadoutAt(frame->ShownRun()->Task, sample, true));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&Pane(), &leave);
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
}

TEST_F(ResultsPaneTest, CtrlDragZoomsToTheBoxAndGoToLandsOnTheAskedPlace) {
    const double from = 0.25 * Width();
    const double to = 0.6 * Width();
    const double first = SampleAtPixel(Pane().View(), from, Width());
    const double last = SampleAtPixel(Pane().View(), to, Width());
    QTest::mousePress(&Pane(), Qt::LeftButton, Qt::ControlModifier, At(from));
    QMouseEvent move(QEvent::MouseMove, At(to), Pane().mapToGlobal(At(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QApplication::sendEvent(&Pane(), &move);
    EXPECT_EQ(Pane().View(), WholeSequence(1200)) << "the view waits for the box to be let go";
    QTest::mouseRelease(&Pane(), Qt::LeftButton, Qt::ControlModifier, At(to));
    const SampleRange box = Pane().View();
    EXPECT_NEAR(static_cast<double>(box.First), first, 1.0);
    EXPECT_NEAR(static_cast<double>(box.Last), last, 1.0);
    QTest::mousePress(&Pane(), Qt::LeftButton, Qt::ControlModifier, At(100));
    QTest::mouseRelease(&Pane(), Qt::LeftButton, Qt::ControlModifier, At(100));
    EXPECT_EQ(Pane().View(), box) << "a click is no box";

    // The box covers about 0.35 of the run, some 430 samples, so a view centred on 900 ends well
    // before 1199 and its centre can be checked exactly.
    Pane().GoToSample(900);
    SampleRange view = Pane().View();
    EXPECT_EQ(view.Last - view.First, box.Last - box.First) << "Go to Sample keeps the zoom";
    EXPECT_EQ(view.First + (view.Last - view.First) / 2, 900);
    Pane().ResetZoom();
    // The whole view has no zoom to keep, so the jump takes a width of its own. Stopped at the
    // last sample, the view is 1000 to 1199.
    Pane().GoToSample(5000);
    view = Pane().View();
    EXPECT_EQ(view.Last, 1199) << "a sample past the end goes to the end";
    EXPECT_EQ(view.Last - view.First + 1, 200) << "from the whole view: ten fragments wide";

    const SeriesSignal& est = frame->ShownRun()->Task.Estimation;
    ASSERT_GE(est.FragCount, 2);
    // Fragments count from 1; 0 and FragCount + 1 are refused with false. The view takes 20
    // samples before the start and 40 from it on: a start at 500 would give 480 to 539.
    ASSERT_TRUE(Pane().GoToFragment(2));
    EXPECT_EQ(Pane().View(), (SampleRange{est.Pos[2] - 20, est.Pos[2] + 39}));
    EXPECT_FALSE(Pane().GoToFragment(est.FragCount + 1));
    EXPECT_FALSE(Pane().GoToFragment(0));
}

TEST_F(ResultsPaneTest, AClickOnTheOverviewShowsThePartAroundIt) {
    frame->State().Look.Overview = true;
    const int height = Pane().ClientRect().height();
    // The click falls at 1150 of 1200 counted from the bottom, which is 50 / 1200 of the height
    // below the top: 25 pixels in a pane 600 high.
    const QPoint band = Pane().ClientRect().topLeft() +
                        QPoint(static_cast<int>(PixelOf(900)), static_cast<int>(height * (1 - 1150.0 / 1200)));
    QTest::mouseClick(&Pane(), Qt::LeftButton, Qt::NoModifier, band);
    SampleRange view = Pane().View();
    EXPECT_EQ(view.Last - view.First + 1, 120) << "from the whole view: a tenth of the run";
    EXPECT_NEAR(static_cast<double>(view.First + (view.Last - view.First) / 2), 900, 2);
    // The pane is zoomed now but the overview still stands for the whole run, so the column is
    // worked out on the whole sequence; PixelOf would use the zoomed view.
    QTest::mouseClick(
        &Pane(), Qt::LeftButton, Qt::NoModifier,
        Pane().ClientRect().topLeft() + QPoint(static_cast<int>(SamplePixel(WholeSequence(1200), 300, Width())),
                                               band.y() - Pane().ClientRect().top()));
    const SampleRange moved = Pane().View();
    EXPECT_EQ(moved.Last - moved.First, view.Last - view.First) << "zoomed, a click keeps the zoom";
    EXPECT_NEAR(static_cast<double>(moved.First + (moved.Last - moved.First) / 2), 300, 2);
    frame->State().Look.Overview = false;
}

TEST_F(ResultsPaneTest, AKeyZoomTellsTheStatusBarTheSampleNowUnderThePointer) {
    // Rounded down because At drops the fraction: the pointer and the SampleAtPixel call below
    // then mean the same column.
    const double px = std::floor(0.3 * Width());
    QMouseEvent move(QEvent::MouseMove, At(px), Pane().mapToGlobal(At(px)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Pane(), &move);
    const std::string before = frame->statusBar()->currentMessage().toStdString();
    // The pointer stays put while each key press zooms around the middle, so another sample comes
    // under it without a mouse move, and the message has to follow.
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(&Pane(), Qt::Key_Plus);
        const int64_t under = static_cast<int64_t>(std::round(SampleAtPixel(Pane().View(), px, Width())));
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), ReadoutAt(frame->ShownRun()->Task, under, true))
            << "step " << step;
    }
    EXPECT_NE(frame->statusBar()->currentMessage().toStdString(), before);
}

// A file that cannot be opened gives empty text and no failure, so the callers first assert that
// the save worked.
std::string ReadWhole(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/** Pixels of `image` in `color` among rows top..bottom. */
int PixelsOf(const QImage& image, QColor color, int top, int bottom) {
    int count = 0;
    // Rows are cut to the image and `bottom` itself is left out. Only the exact colour counts, not
    // the shades blended at a line's edge.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color;
    }
    return count;
}

// View > Estimated Samples Overlay is off until checked, so the plots keep their own look; checked,
// the pane and a saved picture draw the estimated samples over the Observable plot in red.
TEST_F(ResultsPaneTest, TheEstimatedSamplesOverlayIsAViewToggleOffByDefault) {
    QAction* toggle = frame->OverlayToggle();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QStringLiteral("&Estimated Samples Overlay"));
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(frame->State().Look.EstimatedOverlay);
    const QColor red(kEstimatedOverlayColor.R, kEstimatedOverlayColor.G, kEstimatedOverlayColor.B);
    const QRect client = Pane().ClientRect();
    // The Observable plot's strip, logical y 350..750, in the pane's pixels.
    const int top = client.top() + client.height() * 350 / 1100;
    // The strip keeps 350 of the 1100 clear on either side (1100 - 750 = 350), so it is the same
    // counted from the top or the bottom. In a client area 550 high it is rows 175 to 375.
    const int bottom = client.top() + client.height() * 750 / 1100;
    EXPECT_EQ(PixelsOf(Pane().grab().toImage(), red, top, bottom), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath("run.svg");
    ASSERT_EQ(frame->Commands()->Exports().SavePicture(path, PictureContent::Results, {900, 500}), QString());
    EXPECT_EQ(ReadWhole(path).find("#dc0000"), std::string::npos);

    toggle->trigger();
    EXPECT_TRUE(frame->State().Look.EstimatedOverlay);
    EXPECT_GT(PixelsOf(Pane().grab().toImage(), red, top, bottom), client.width() / 2);
    ASSERT_EQ(frame->Commands()->Exports().SavePicture(path, PictureContent::Results, {900, 500}), QString());
    EXPECT_NE(ReadWhole(path).find("stroke=\"#dc0000\""), std::string::npos);
    toggle->trigger();
    EXPECT_FALSE(frame->State().Look.EstimatedOverlay);
}

}  // namespace
}  // namespace quorvane
