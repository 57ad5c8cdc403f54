#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QRadioButton>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/frame_fixture.h"
#include "ui/dialog_templates.h"
#include "ui/paint/frame_layout.h"

namespace quorvane {
namespace {

std::string Describe(const QRect& r) {
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
    return out.str();
}

// Appended, not concatenated: GCC 12 at -O3 warns of an overlapping copy in the latter.
std::string Quoted(std::string prefix, const QString& text) {
    return prefix.append("\"").append(text.toStdString()).append("\"");
}

std::string Name(const QWidget* w) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return Quoted("", b->text());
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return Quoted("group ", g->title());
    return w->metaObject()->className();
}

/**
 * Each of the four layouts, placed in the frame's holder as the frame places the layout it chooses:
 * what the user sees of the panel is the holder's client area, and what a click reaches is the
 * topmost control under the pointer.
 */
class PanelGeometryTest : public testing::FrameTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        m_original = frame->GetControlPanel();
        m_original->hide();
        m_panel = new ControlPanel(GetParam(), frame->GetPanelHolder());
        frame->FitPanel();
        QApplication::processEvents();
    }
    void TearDown() override {
        delete m_panel;
        frame->SetControlPanel(m_original);
        m_original->show();
        frame->FitPanel();
        FrameTest::TearDown();
    }

    /** The panel's controls shown now, group boxes included. */
    std::vector<QWidget*> Shown() const {
        std::vector<QWidget*> shown;
        for (QWidget* w : m_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisibleTo(m_panel)) shown.push_back(w);
        }
        return shown;
    }

    /** Every shown control lies inside the panel and inside the part of it the holder shows, and a
     * click at its centre and just inside each corner reaches it. */
    void ExpectAllVisibleAndClickable(const char* view) const {
        SCOPED_TRACE(view);
        PanelHolder* holder = frame->GetPanelHolder();
        const QRect seen = holder->ClientRect();
        for (QWidget* w : Shown()) {
            SCOPED_TRACE(Name(w) + " at " + Describe(w->geometry()));
            EXPECT_TRUE(m_panel->rect().contains(w->geometry())) << "outside the panel " << Describe(m_panel->rect());
            const QRect inHolder(w->mapTo(holder, QPoint(0, 0)), w->size());
            EXPECT_TRUE(seen.contains(inHolder)) << "cut by the holder, whose client area is " << Describe(seen)
                                                 << "; the control is at " << Describe(inHolder) << " in it";
            if (qobject_cast<QGroupBox*>(w) != nullptr) continue;
            const QRect r = w->rect();
            for (const QPoint p : {r.center(), r.topLeft() + QPoint(2, 2), r.bottomRight() - QPoint(2, 2),
                                   QPoint(r.left() + 2, r.bottom() - 2), QPoint(r.right() - 2, r.top() + 2)}) {
                QWidget* hit = holder->childAt(w->mapTo(holder, p));
                EXPECT_TRUE(hit == w || w->isAncestorOf(hit))
                    << "a click at (" << p.x() << ", " << p.y() << ") reaches " << (hit ? Name(hit) : "nothing");
            }
        }
    }

    ControlPanel* m_panel = nullptr;

private:
    ControlPanel* m_original = nullptr;
};

TEST_P(PanelGeometryTest, EveryControlIsWhollyShownAndClickableInBothViews) {
    ExpectAllVisibleAndClickable("editing view");
    // The results view shows "Set Pattern" where the two Unselect buttons were.
    const ControlMap& c = m_panel->Controls();
    c.Show(kIdUnselectLast, false);
    c.Show(kIdUnselectAll, false);
    c.Show(kIdSetPattern, true);
    ExpectAllVisibleAndClickable("results view");
}

TEST_P(PanelGeometryTest, RadioButtonsSitInsideTheirGroupBoxesBelowTheTitle) {
    const QList<QGroupBox*> boxes = m_panel->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(boxes.size(), 2u);
    for (const int id : {kIdKnown, kIdUnknown, kIdNew, kIdNewSameL}) {
        QWidget* radio = m_panel->Controls().Get(id);
        ASSERT_NE(qobject_cast<QRadioButton*>(radio), nullptr);
        SCOPED_TRACE(Name(radio) + " at " + Describe(radio->geometry()));
        QGroupBox* home = nullptr;
        for (QGroupBox* box : boxes) {
            if (box->geometry().contains(radio->geometry().center())) home = box;
        }
        ASSERT_NE(home, nullptr) << "in no group box";
        // The content area leaves out the frame and the title; a button on it would cover them.
        const QRect content = home->contentsRect().translated(home->pos());
        EXPECT_TRUE(content.contains(radio->geometry())) << Name(home) << "'s content area is " << Describe(content);
        // The button's text is not cut on the right.
        EXPECT_GE(radio->width(), radio->sizeHint().width());
    }
}

INSTANTIATE_TEST_SUITE_P(FourLayouts, PanelGeometryTest, ::testing::ValuesIn(kPanelTemplates),
                         [](const ::testing::TestParamInfo<int>& row) { return std::to_string(row.param); });

}  // namespace
}  // namespace quorvane
