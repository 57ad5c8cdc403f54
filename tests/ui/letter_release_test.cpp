#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <ostream>
#include <vector>

#include "tests/support/frame_fixture.h"
#include "ui/dialog_templates.h"

namespace quorvane {
namespace {

enum class PressOn { Dictionary, PanelLabel, CreateButton, Letter };

struct ReleaseCase {
    const char* name;
    PressOn press;
    /** The letter the button is released over; 0 where it was pressed, -1 over the dictionary pane. */
    int32_t releaseOver;
    /** Through the window, as the platform delivers a click, so the toolkit's grab of the mouse applies. */
    bool throughWindow;
    std::vector<int32_t> word;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class LetterReleaseTest : public testing::FrameTest, public ::testing::WithParamInterface<ReleaseCase> {
protected:
    /** The widget the press goes to and the point of it, in its own pixels. */
    std::pair<QWidget*, QPoint> PressPoint(PressOn on) const {
        switch (on) {
            case PressOn::Dictionary:
                return {&Dictionary(), Dictionary().rect().center()};
            case PressOn::PanelLabel: {
                QWidget* label = Panel().findChildren<QLabel*>().front();
                return {label, label->rect().center()};
            }
            case PressOn::CreateButton: {
                QWidget* create = Panel().Controls().Get(kIdCreate);
                return {create, create->rect().center()};
            }
            case PressOn::Letter:
                return {&Alphabet(), LetterCentre(3)};
        }
        return {};
    }

    std::vector<int32_t> Typed() const { return Dictionary().Dict.WordCount >= 1 ? Word(1) : std::vector<int32_t>{}; }
};

TEST_P(LetterReleaseTest, AReleaseOverALetterAddsItWhereverThePressWas) {
    const ReleaseCase& c = GetParam();
    const auto [pressed, pressAt] = PressPoint(c.press);
    const QPoint releaseGlobal = c.releaseOver > 0    ? Alphabet().mapToGlobal(LetterCentre(c.releaseOver))
                                 : c.releaseOver == 0 ? pressed->mapToGlobal(pressAt)
                                                      : Dictionary().mapToGlobal(Dictionary().rect().center());
    if (c.throughWindow) {
        QWindow* window = frame->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, pressed->mapTo(frame, pressAt));
        QTest::mouseMove(window, frame->mapFromGlobal(releaseGlobal));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, frame->mapFromGlobal(releaseGlobal));
    } else {
        // What the toolkit does after a press: the release goes to the pressed widget, wherever it is.
        QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressAt);
        QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->mapFromGlobal(releaseGlobal));
    }
    QApplication::processEvents();
    EXPECT_EQ(Typed(), c.word);
    // A letter pressed and released elsewhere stays marked until the next release over the pane.
    EXPECT_EQ(Alphabet().PressedLetter, c.press == PressOn::Letter && c.releaseOver < 0 ? 3 : 0);
    EXPECT_EQ(frame->ShownRun(), nullptr) << "a press on Create released elsewhere starts no run";
}

INSTANTIATE_TEST_SUITE_P(
    PressesAndReleases, LetterReleaseTest,
    ::testing::Values(ReleaseCase{"dictionary to letter 1", PressOn::Dictionary, 1, false, {1}},
                      ReleaseCase{"dictionary to letter 1, through the window", PressOn::Dictionary, 1, true, {1}},
                      ReleaseCase{"panel label to letter 21, through the window", PressOn::PanelLabel, 21, true, {21}},
                      ReleaseCase{"panel label to letter 9", PressOn::PanelLabel, 9, false, {9}},
                      ReleaseCase{"Create to letter 8, through the window", PressOn::CreateButton, 8, true, {8}},
                      ReleaseCase{"letter 3 to letter 3, through the window", PressOn::Letter, 3, true, {3}},
                      ReleaseCase{"letter 3 to letter 10, through the window", PressOn::Letter, 10, true, {10}},
                      ReleaseCase{"dictionary to itself", PressOn::Dictionary, 0, true, {}},
                      ReleaseCase{"letter 3 to itself", PressOn::Letter, 0, false, {3}},
                      ReleaseCase{"letter 3 to the dictionary, through the window", PressOn::Letter, -1, true, {}}),
    [](const ::testing::TestParamInfo<ReleaseCase>& row) { return "Row" + std::to_string(row.index); });

}  // namespace
}  // namespace quorvane
