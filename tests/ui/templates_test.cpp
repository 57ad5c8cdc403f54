/*
 * Builds the panel layouts from their tables and checks the outcome: positions and texts, panel
 * sizes, combo items and starting states. Positions are written in dialog units and turned into
 * pixels with the units of the panel's own font, so the expected rectangles follow the font in
 * use. The table tests need just a bare QWidget or the table itself, whereas the last test builds
 * real ControlPanel objects in the fixture's frame and watches them register and leave. A separate
 * test pins the unit arithmetic with fixed numbers.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "tests/support/frame_fixture.h"
#include "ui/dialog_templates.h"
#include "ui/template_builder.h"

namespace quorvane {
namespace {

/** A control of a built panel, found by id or, for unnamed ones, by its text. */
QWidget* Find(QWidget& panel, const ControlMap& map, int id, const QString& text) {
    if (id != kNoId) return map.Get(id);
    // The unnamed controls in the tables are labels and group boxes, so those two kinds are
    // searched. The first exact match wins, which means an unnamed text has to be unique within
    // its panel.
    for (QWidget* w : panel.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->text() == text) return w;
        if (auto* box = qobject_cast<QGroupBox*>(w); box != nullptr && box->title() == text) return w;
    }
    return nullptr;
}

// Push and radio buttons share QAbstractButton, so the first cast covers both; a widget of another
// kind gives an empty string.
QString TextOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

// A few controls of each layout, enough to catch a layout built from the wrong table, a control
// left where the larger layout put it, or a text changed; the rest follow from the same tables.
TEST(PanelTemplates, ControlsSitWhereTheirLayoutPutsThemWithTheirTexts) {
    struct Case {
        int templateId;
        int id;
        const char* text;
        int x, y, w, h;
    };
    // Rectangles are in dialog units. "Parameters" in 134 shows what a row catches: the 135 table
    // it is copied from has y 74, so a forgotten move would give 74 where 69 is expected.
    const Case cases[] = {
        {135, kIdCreate, "Create", 33, 118, 94, 14},
        {135, kIdNewSameL, "New (same L)", 92, 147, 62, 10},
        {135, kNoId, "Noise Level", 16, 56, 38, 8},
        {134, kIdUnselectLast, "Unselect Last", 95, 168, 50, 14},
        {134, kNoId, "Parameters", 15, 69, 39, 8},
        {134, kIdKnown, "KNOWN", 32, 25, 41, 10},
        {132, kIdShowParams, "Show/Change Parameters", 18, 72, 94, 14},
        {132, kNoId, "Number of Fragments", 3, 2, 125, 25},
        {132, kIdNew, "New", 67, 109, 30, 10},
        {130, kIdUnselectAll, "Unslect All", 3, 117, 49, 14},
        {130, kIdUnknown, " UnKNOWN", 58, 12, 52, 10},
        {130, 1055, "", 52, 86, 64, 30},
        {130, kNoId, "Noise ", 3, 26, 21, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.templateId) + " " + c.text);
        QWidget panel;
        const ControlMap map = BuildDialog(&panel, *PanelTemplate(c.templateId));
        const DialogUnits units = DialogUnits::Of(panel.font());
        QWidget* w = Find(panel, map, c.id, QString::fromUtf8(c.text));
        // Recorded without ending the test, so one missing control does not hide the rows after
        // it; the checks below dereference w.
        if (w == nullptr) {
            ADD_FAILURE() << "no such control";
            continue;
        }
        EXPECT_EQ(TextOf(w).toStdString(), c.text);
        EXPECT_EQ(w->geometry(), units.ToPixels(c.x, c.y, c.w, c.h));
    }
}

// EXPECT_DEATH runs the call in a child process and matches its error output, so the abort in
// FindControl does not end the test run. The threadsafe style starts the program afresh for that
// child instead of going on from a fork.
TEST(PanelTemplatesDeathTest, FindingAControlThatIsNotThereStopsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A copy, because FindControl takes a template it may hand out for changing, while
    // PanelTemplate returns a shared const one.
    DialogTemplate t = *PanelTemplate(135);
    // The id decides alone: the empty text does not equal "Create", yet the control is found.
    EXPECT_EQ(FindControl(t, kIdCreate, "").Text, "Create");
    EXPECT_EQ(FindControl(t, kNoId, "Parameters").X, 15);
    EXPECT_DEATH(FindControl(t, 4242, ""), "template 135 has no control with id 4242");
    EXPECT_DEATH(FindControl(t, kNoId, "Params"), "no control with id -1 and text \"Params\"");
}

TEST(PanelTemplates, SizesItemsAndStartingStates) {
    const std::map<int, std::pair<int, int>> sizes = {
        {135, {167, 202}}, {134, {167, 198}}, {132, {133, 157}}, {130, {117, 135}}};
    for (const auto& [id, size] : sizes) {
        SCOPED_TRACE(id);
        QWidget panel;
        const ControlMap map = BuildDialog(&panel, *PanelTemplate(id));
        const DialogUnits units = DialogUnits::Of(panel.font());
        EXPECT_EQ(panel.size(), QSize(units.ToPixelsX(size.first), units.ToPixelsY(size.second)));
        auto* noise = qobject_cast<QComboBox*>(map.Get(kIdNoise));
        auto* params = qobject_cast<QComboBox*>(map.Get(kIdParams));
        ASSERT_NE(noise, nullptr);
        ASSERT_NE(params, nullptr);
        QStringList noiseItems, paramsItems;
        for (int i = 0; i < noise->count(); ++i) noiseItems << noise->itemText(i);
        for (int i = 0; i < params->count(); ++i) paramsItems << params->itemText(i);
        EXPECT_EQ(noiseItems, (QStringList{"0", "10", "20", "30", "45", "60", "90", "120", "150", "180", "210"}));
        EXPECT_EQ(paramsItems, (QStringList{"200 (Standard)", "600 (Standard)", "1200 (Standard)", "Another"}));
        EXPECT_TRUE(noise->isEditable());
        EXPECT_FALSE(map.Get(kIdSetPattern)->isEnabled());
        // The 135 table disables this button and 134 and 132 inherit that by copying it; 130 has a
        // table of its own without the flag.
        EXPECT_EQ(map.Get(kIdNewSameL)->isEnabled(), id == 130);
        for (const int enabled : {kIdCreate, kIdRandomPattern, kIdUnselectLast, kIdUnselectAll, kIdShowParams, kIdNew,
                                  kIdKnown, kIdUnknown}) {
            EXPECT_TRUE(map.Get(enabled)->isEnabled()) << enabled;
        }
    }
}

TEST(DialogUnitsTest, FourUnitsAcrossAnAverageLetterEightDownALine) {
    const DialogUnits units{7, 16};
    EXPECT_EQ(units.ToPixelsX(4), 7);
    // 167 * 7 / 4 = 292.25, so the fraction is dropped; 202 * 16 / 8 is exactly 404.
    EXPECT_EQ(units.ToPixelsX(167), 292);  // 292.25
    EXPECT_EQ(units.ToPixelsY(8), 16);
    EXPECT_EQ(units.ToPixelsY(202), 404);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const DialogUnits measured = DialogUnits::Of(font);
    EXPECT_EQ(measured.BaseY, QFontMetrics(font).height());
    EXPECT_GT(measured.BaseX, 3);
    EXPECT_LT(measured.BaseX, 12);
}

using PanelLayoutsTest = testing::FrameTest;

TEST_F(PanelLayoutsTest, EveryLayoutStartsInTheEditingView) {
    // Each panel built below takes the frame's registration over, so the first one is remembered
    // and put back at the end.
    ControlPanel* original = frame->GetControlPanel();
    for (const int id : kPanelTemplates) {
        SCOPED_TRACE(id);
        {
            ControlPanel panel(id, frame->GetPanelHolder());
            EXPECT_EQ(frame->GetControlPanel(), &panel) << "the panel registers itself";
            const ControlMap& c = panel.Controls();
            EXPECT_EQ(c.Text(kIdNoise), "0");
            EXPECT_EQ(c.Text(kIdParams), "200 (Standard)");
            EXPECT_TRUE(c.IsChecked(kIdUnknown));
            EXPECT_TRUE(c.IsChecked(kIdNew));
            EXPECT_FALSE(c.IsChecked(kIdNewSameL));
            // isHidden() reports the control's own hidden flag, so the answer does not depend on
            // whether the frame is on screen.
            EXPECT_TRUE(c.Get(kIdSetPattern)->isHidden());
            EXPECT_FALSE(c.Get(kIdUnselectLast)->isHidden());
            // The tables leave both Unselect buttons enabled; it is the panel's Initialise that
            // disables them.
            EXPECT_FALSE(c.Get(kIdUnselectLast)->isEnabled());
            EXPECT_FALSE(c.Get(kIdUnselectAll)->isEnabled());
        }
        EXPECT_EQ(frame->GetControlPanel(), nullptr) << "and leaves when destroyed";
    }
    frame->SetControlPanel(original);
}

}  // namespace
}  // namespace quorvane
