/*
 * Draws the main window's panes from one shared ProgramState and turns mouse, wheel and key input
 * into changes of view, selection or Dictionary. The base class takes mouse events on the border
 * to resize the pane and passes the rest on, so the handlers of the derived panes convert
 * positions to client pixels first. In the results pane, zooming and panning go through SetView,
 * which stores the range, repaints and emits signals that let other widgets follow. Pictures come
 * from the last completed run when there is one, while letters come from the live task's alphabet.
 */
#include "ui/panes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/lcg.h"
#include "core/series_task.h"
#include "ui/letter_selection.h"
#include "ui/messages.h"
#include "ui/paint/alphabet_picture.h"
#include "ui/paint/certainty_picture.h"
#include "ui/paint/dictionary_picture.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/results_view.h"
#include "ui/paint/run_picture.h"
#include "ui/paint/summary_picture.h"
#include "ui/paint/time_ruler.h"
#include "ui/qt_surface.h"

namespace quorvane {

namespace {
constexpr int kSizingBorder = 3;
// One wheel notch or one + shows this many times fewer samples.
constexpr double kZoomStep = 1.25;

// Letters are drawn from the task's alphabet; before it exists there is nothing to draw.
const Alphabet* TaskAlphabet(const ProgramState& state) {
    return state.Task.Alphabet.get();
}

// The results and summary draw the last completed run, never the live task a later stopped run or
// the parameters dialog may have changed; before the first run there is only the live task.
const SeriesTask& ShownTask(const ProgramState& state) {
    // Both branches refer to data the state holds, so callers use the result at once and do not
    // keep it across a change of run.
    return state.ShownRun() ? state.ShownRun()->Task : state.Task;
}
}  // namespace

Pane::Pane(QWidget* parent, int id) : QFrame(parent), m_id(id) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // For a Panel frame the line width is the frame width, so this sets both the strip that can be
    // dragged and how far contentsRect lies inside the widget.
    setLineWidth(kSizingBorder);
    setAutoFillBackground(false);
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // when the pointer merely passes over the border.
    setMouseTracking(true);
}

// Sorts mouse events by position against the client area: a coordinate outside it names an edge,
// and two edges together mean a corner. A left press there starts a resize, which then takes the
// moves and the left release wherever the pointer goes.
bool Pane::event(QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return QFrame::event(event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const QRect client = contentsRect();
    Qt::Edges edges;
    if (at.x() < client.left()) edges |= Qt::LeftEdge;
    if (at.x() > client.right()) edges |= Qt::RightEdge;
    if (at.y() < client.top()) edges |= Qt::TopEdge;
    if (at.y() > client.bottom()) edges |= Qt::BottomEdge;
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges && rect().contains(at)) {
        m_dragEdges = edges;
        // Global coordinates, because dragging the left or top edge moves the widget itself and
        // with it the origin of local positions.
        m_dragStart = mouse->globalPosition().toPoint();
        m_startGeometry = geometry();
        return true;
    }
    if (m_dragEdges && type == QEvent::MouseMove) {
        const QPoint d = mouse->globalPosition().toPoint() - m_dragStart;
        QRect g = m_startGeometry;
        // The least distance between opposite edges. With a border of 3 this is 7; QRect's right
        // is left + width - 1, so the pane stays at least 8 pixels wide and 2 of them are client
        // area.
        const int least = 2 * frameWidth() + 1;
        // Each move starts again from the geometry at the press. The dragged edge stops at the
        // limit while the opposite one stays put, and it follows the pointer again once that comes
        // back.
        if (m_dragEdges & Qt::LeftEdge) g.setLeft(std::min(g.left() + d.x(), g.right() - least));
        if (m_dragEdges & Qt::RightEdge) g.setRight(std::max(g.right() + d.x(), g.left() + least));
        if (m_dragEdges & Qt::TopEdge) g.setTop(std::min(g.top() + d.y(), g.bottom() - least));
        if (m_dragEdges & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + d.y(), g.top() + least));
        setGeometry(g);
        return true;
    }
    if (m_dragEdges && type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        m_dragEdges = {};
        return true;
    }
    if (type == QEvent::MouseMove && !m_dragEdges) {
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        setCursor(horizontal && vertical ? Qt::SizeFDiagCursor
                  : horizontal           ? Qt::SizeHorCursor
                  : vertical             ? Qt::SizeVerCursor
                                         : Qt::ArrowCursor);
    }
    // Presses on the border are taken above; everything inside the client area is the pane's own.
    if (type != QEvent::MouseMove && edges) return true;
    return QFrame::event(event);
}

AlphabetPane::AlphabetPane(QWidget* parent, ProgramState& state) : Pane(parent, 0), m_state(state) {}

void AlphabetPane::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (const Alphabet* alphabet = TaskAlphabet(m_state)) {
        QtSurface surface(this, ClientRect());
        surface.FillClient(kWhite);
        PaintAlphabet(surface, *alphabet, PressedLetter);
    }
}

// The standard count stands in until the task has an alphabet, so a click can be matched to a cell
// before then.
int32_t AlphabetPane::LetterCount() const {
    const Alphabet* alphabet = TaskAlphabet(m_state);
    return alphabet != nullptr ? alphabet->LetterCount : kStandardLetterCount;
}

void AlphabetPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = ToClient(event->position().toPoint());
    PressedLetter = LetterAt(p.x(), p.y(), ClientRect().width(), ClientRect().height(), LetterCount());
    update();
}

void AlphabetPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Qt delivers a release to the pane that saw the press even when the pointer has left it. The
    // pane behaves as if it had not captured the mouse: a release elsewhere is not its business, and
    // the pressed letter stays highlighted until the next release over the pane.
    if (!rect().contains(event->position().toPoint())) return;
    ReleaseAt(event->position().toPoint(), event->modifiers());
}

// The highlight is cleared before the hit test, so it goes away even when the release falls on no
// letter. The letter added is the one under the release, which may differ from the one pressed.
void AlphabetPane::ReleaseAt(const QPoint& widgetPos, Qt::KeyboardModifiers modifiers) {
    PressedLetter = 0;
    update();
    const QPoint p = ToClient(widgetPos);
    const int32_t letter = LetterAt(p.x(), p.y(), ClientRect().width(), ClientRect().height(), LetterCount());
    if (letter < 1) return;
    m_state.Dict.AppendLetter(letter, (modifiers & Qt::ShiftModifier) != 0);
    m_state.DictionaryEdited();
}

// Dict is bound to the state's own Dictionary, so letters appended from the alphabet pane are
// there at the next repaint without copying.
DictionaryPane::DictionaryPane(QWidget* parent, ProgramState& state)
    : Pane(parent, 1), Dict(state.Dict), m_state(state) {}

void DictionaryPane::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QtSurface surface(this, ClientRect());
    if (const Alphabet* alphabet = TaskAlphabet(m_state)) {
        PaintDictionary(surface, Dict, *alphabet);
    } else {
        surface.FillClient(kWhite);
    }
}

void DictionaryPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) return;
    ShowMessage(window(), tr("Длина образца = %1").arg(Dict.MaxWordLength));
    update();
}

PanelHolder::PanelHolder(QWidget* parent, ProgramState& state) : Pane(parent, 2), m_state(state) {}

ResultsPane::ResultsPane(QWidget* parent, const ProgramState& state) : Pane(parent, 3), m_state(state) {
    ProgramRandom().Seed(static_cast<uint32_t>(std::time(nullptr)));
    // Wheel focus includes focus by click and Tab; the pane needs it for keyPressEvent to receive
    // the zoom and arrow keys.
    setFocusPolicy(Qt::WheelFocus);
    // The status bar reads the sample under the pointer without a button held.
    setMouseTracking(true);
}

int32_t ResultsPane::ShownLength() const {
    return ShownTask(m_state).N;
}

// An empty m_view stands for the whole sequence, whatever its length, so an unzoomed pane fits a
// run of another length without being told.
SampleRange ResultsPane::View() const {
    return m_view.value_or(WholeSequence(ShownLength()));
}

void ResultsPane::SetView(SampleRange view) {
    const int32_t n = ShownLength();
    // The full range is stored as no view, because GoToSample and a click on the overview test
    // m_view to tell whether the pane is zoomed.
    if (view == WholeSequence(n)) {
        m_view.reset();
    } else {
        m_view = view;
    }
    update();
    emit ViewChanged(View());
    // The pointer has not moved, but another sample may now lie under it, so the readers of the
    // signal are told again.
    if (m_pointerX && ShownLength() > 0) emit SampleUnderPointer(SampleUnder(*m_pointerX));
}

// Also drops the selection and any pan or box under way. After a double click, moving with the
// button still held therefore does not pan.
void ResultsPane::ResetZoom() {
    m_view.reset();
    m_selection.reset();
    m_dragFromX.reset();
    m_boxFrom.reset();
    update();
    emit ViewChanged(View());
    if (m_pointerX && ShownLength() > 0) emit SampleUnderPointer(SampleUnder(*m_pointerX));
}

void ResultsPane::ZoomIn() {
    ZoomBy(kZoomKeyStep, ClientRect().width() / 2.0);
}

void ResultsPane::ZoomOut() {
    // The reciprocal of the factor ZoomIn uses, so one step out takes back the factor of one step
    // in.
    ZoomBy(1 / kZoomKeyStep, ClientRect().width() / 2.0);
}

void ResultsPane::GoToSample(int64_t sample) {
    const int32_t n = ShownLength();
    // An empty sequence would give the clamp below an upper bound under its lower one, which
    // std::clamp does not allow.
    if (n < 1) return;
    const SampleRange view = View();
    const int32_t fragLen = ShownTask(m_state).FragLen;
    // A zoomed view keeps its width: 1000..1499 gives 500 samples. From the whole view, fragments
    // of 30 samples give 300. The product is formed in 64 bits so a long fragment cannot overflow
    // it, and the span is at least 10 even for a fragment length of 0.
    const int64_t span = m_view ? view.Last - view.First + 1 : 10 * int64_t{std::max(fragLen, 1)};
    SetView(CentredOn(std::clamp<int64_t>(sample, 0, int64_t{n} - 1), span, n, ClientRect().width()));
}

bool ResultsPane::GoToFragment(int32_t f) {
    const SeriesTask& task = ShownTask(m_state);
    const SeriesSignal& est = task.Estimation;
    // Pos is indexed directly by the 1-based number, so f must lie below its size as well as
    // within FragCount.
    if (f < 1 || f > est.FragCount || f >= static_cast<int64_t>(est.Pos.size())) return false;
    SetView(AroundFragment(est.Pos[static_cast<std::size_t>(f)], task.FragLen, task.N, ClientRect().width()));
    return true;
}

void ResultsPane::PanLeft() {
    // A positive distance acts like dragging the picture to the right, which brings earlier
    // samples in; at 800 pixels wide it is 80. PanRight passes the negative.
    SetView(PanByPixels(View(), ShownLength(), ClientRect().width() / 10.0, ClientRect().width()));
}

void ResultsPane::PanRight() {
    SetView(PanByPixels(View(), ShownLength(), -ClientRect().width() / 10.0, ClientRect().width()));
}

// A factor above 1 shows fewer samples, one below 1 shows more; px is the client column to zoom
// around.
void ResultsPane::ZoomBy(double factor, double px) {
    SetView(ZoomAround(View(), ShownLength(), factor, px, ClientRect().width()));
}

void ResultsPane::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    {
        // The surface lives only in this block, so it is gone before the overlays below open
        // painters of their own; Qt allows one active painter on a widget at a time.
        QtSurface surface(this, ClientRect());
        const std::shared_ptr<const CompletedRun>& run = m_state.ShownRun();
        PaintResultsWithRulers(surface, ShownTask(m_state), View(), m_state.Look, run ? TimingOf(*run) : std::nullopt,
                               run && run->Recognized ? &run->Recognized->Word : nullptr);
    }
    if (m_selection) {
        // The selection is shaded over the whole height, so its bounds can be read on every plot.
        const int width = ClientRect().width();
        // Pixels here count from the client's left edge, while QPainter works in widget pixels,
        // hence the offset added when filling. The 1 added to the width keeps a selection visible
        // when both its ends fall within one pixel.
        const double left = SamplePixel(View(), m_selection->First, width);
        const double right = SamplePixel(View(), m_selection->Last, width);
        QPainter painter(this);
        painter.fillRect(QRectF(ClientRect().left() + left, ClientRect().top(), std::max(1.0, right - left + 1),
                                ClientRect().height()),
                         QColor(0, 120, 215, 50));
    }
    // The box may be drawn in either direction: from column 200 back to 150 it starts at 150 and
    // is 51 columns wide.
    if (m_boxFrom) {
        // The box being drawn, over the whole height: its columns are the samples it will show.
        const QRect box(ClientRect().left() + std::min(*m_boxFrom, m_boxTo), ClientRect().top(),
                        std::abs(m_boxTo - *m_boxFrom) + 1, ClientRect().height() - 1);
        QPainter painter(this);
        painter.fillRect(box, QColor(255, 140, 0, 40));
        painter.setPen(QPen(QColor(255, 140, 0), 1, Qt::DashLine));
        // A one-pixel outline reaches one row below the rectangle's height, so the height was
        // taken one less to keep the bottom line inside the client area.
        painter.drawRect(box);
    }
}

void ResultsPane::wheelEvent(QWheelEvent* event) {
    // One notch of a wheel is 120; touchpads send parts of it, which zoom by as much less.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    // As a power, partial notches multiply up to whole ones: two of 60 give 1.118 each, together
    // 1.25. Turning the wheel back one notch gives 0.8.
    ZoomBy(std::pow(kZoomStep, notches), event->position().x() - ClientRect().left());
    event->accept();
}

// Emits no signal; SelectionDragged comes from DragSelectionTo alone.
void ResultsPane::SetSelection(std::optional<SampleRange> selection) {
    m_selection = selection;
    update();
}

void ResultsPane::DragSelectionTo(int64_t to) {
    // A letter added to one's own must be as long as they are, so the selection keeps their length.
    const Alphabet* letters = TaskAlphabet(m_state);
    // Requires m_selectFrom to be set, as both callers ensure. The range is worked out anew from
    // that fixed start on each move, so the drag may turn back past it.
    const SampleRange selection = SnapSelection(*m_selectFrom, to, ShownLength(), OwnLetterLength(letters));
    SetSelection(selection);
    emit SelectionDragged(SelectionStatus(selection, letters));
}

// Rounds to the nearest sample and clamps to the sequence, since a drag can leave the pane: with
// 1000 samples, 1003.6 becomes 999. An empty sequence gives 0 without reaching the clamp.
int64_t ResultsPane::SampleUnder(int clientX) const {
    const int32_t n = ShownLength();
    const double s = std::round(SampleAtPixel(View(), clientX, ClientRect().width()));
    return n < 1 ? 0 : static_cast<int64_t>(std::clamp(s, 0.0, static_cast<double>(n - 1)));
}

// The order of the tests decides what a press means: the overview comes first whatever the
// modifiers, then Ctrl, then Shift, and a pan is what remains.
void ResultsPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    // Shift+drag selects samples, which Make Letter from Selection cuts out; a plain drag pans.
    // A click on the overview shows the part around the sample clicked, at the current zoom.
    const QPoint at = ToClient(event->position().toPoint());
    if (const std::optional<int64_t> sample = OverviewSampleAt(m_state.Look, ShownLength(), ClientRect().width(),
                                                               ClientRect().height(), at.x(), at.y())) {
        const SampleRange view = View();
        // From the whole view the click shows a tenth of the sequence, 500 samples of 5000,
        // whereas GoToSample goes by the fragment length.
        SetView(CentredOn(*sample, m_view ? view.Last - view.First + 1 : ShownLength() / 10, ShownLength(),
                          ClientRect().width()));
        return;
    }
    // Ctrl+drag draws a box whose columns the view then shows.
    if ((event->modifiers() & Qt::ControlModifier) != 0 && ShownLength() > 0) {
        m_boxFrom = ToClient(event->position().toPoint()).x();
        m_boxTo = *m_boxFrom;
        update();
        return;
    }
    if ((event->modifiers() & Qt::ShiftModifier) != 0 && ShownLength() > 0) {
        m_selectFrom = SampleUnder(ToClient(event->position().toPoint()).x());
        // Selecting starts with the press itself, so a Shift+click without any movement already
        // makes a selection.
        DragSelectionTo(*m_selectFrom);
        return;
    }
    m_dragFromX = ToClient(event->position().toPoint()).x();
    // The view at the press is kept as the base for the whole drag.
    m_dragView = View();
}

void ResultsPane::mouseMoveEvent(QMouseEvent* event) {
    // Stored before any panning below, because SetView reports the sample under this column.
    m_pointerX = ToClient(event->position().toPoint()).x();
    emit SampleUnderPointer(ShownLength() > 0 ? SampleUnder(*m_pointerX) : -1);
    if (m_boxFrom && (event->buttons() & Qt::LeftButton)) {
        m_boxTo = *m_pointerX;
        update();
        return;
    }
    if (m_selectFrom && (event->buttons() & Qt::LeftButton)) {
        DragSelectionTo(SampleUnder(ToClient(event->position().toPoint()).x()));
        return;
    }
    if (!m_dragFromX || !(event->buttons() & Qt::LeftButton)) return;
    const int dx = ToClient(event->position().toPoint()).x() - *m_dragFromX;
    // dx is the whole distance since the press, applied to the view of that moment. Moving from
    // 300 to 340 and back to 320 gives 40, then 20, so rounding does not add up over the moves.
    SetView(PanByPixels(m_dragView, ShownLength(), dx, ClientRect().width()));
}

void ResultsPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragFromX.reset();
        m_selectFrom.reset();
        if (m_boxFrom) {
            const int from = *m_boxFrom;
            const int to = ToClient(event->position().toPoint()).x();
            // Cleared before the view changes, so the repaint that follows no longer draws the
            // box.
            m_boxFrom.reset();
            // A click without a drag is no box: the view stays.
            if (std::abs(to - from) >= 2) {
                SetView(BoxRange(View(), ShownLength(), from, to, ClientRect().width()));
            } else {
                // SetView would have repainted; here the pane must do so itself to erase the box.
                update();
            }
        }
    }
}

void ResultsPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ResetZoom();
}

void ResultsPane::leaveEvent(QEvent* event) {
    // With no pointer column, later zooms by key do not report a sample, and the -1 sent next
    // stays in force.
    m_pointerX.reset();
    emit SampleUnderPointer(-1);
    Pane::leaveEvent(event);
}

void ResultsPane::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Home:
            ResetZoom();
            break;
        case Qt::Key_Plus:
        // On many keyboards plus is Shift with the equals key, so the key zooms in without Shift
        // too.
        case Qt::Key_Equal:
            ZoomIn();
            break;
        case Qt::Key_Minus:
            ZoomOut();
            break;
        case Qt::Key_Left:
            PanLeft();
            break;
        case Qt::Key_Right:
            PanRight();
            break;
        default:
            // Other keys are left to the base class and not accepted here, so a parent widget can
            // still handle them.
            Pane::keyPressEvent(event);
            return;
    }
    event->accept();
}

CertaintyPane::CertaintyPane(QWidget* parent, const ProgramState& state) : Pane(parent, 6), m_state(state) {}

// Keeps the range exactly as given, even when it is the whole sequence, so a shown run of another
// length needs a new call.
void CertaintyPane::SetView(SampleRange view) {
    m_view = view;
    update();
}

void CertaintyPane::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QtSurface surface(this, ClientRect());
    const std::shared_ptr<const CompletedRun>& run = m_state.ShownRun();
    if (!run) {
        surface.FillClient(kWhite);
        return;
    }
    PaintCertaintyStrip(surface, *run, m_view.value_or(WholeSequence(run->Task.N)));
}

SummaryPane::SummaryPane(QWidget* parent, const ProgramState& state) : Pane(parent, 5), m_state(state) {}

void SummaryPane::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QtSurface surface(this, ClientRect());
    const std::shared_ptr<const CompletedRun>& run = m_state.ShownRun();
    // Before the first run the live task is summarised without ratios; a run that has none passes
    // null as well.
    PaintSummary(surface, ShownTask(m_state), run && run->Ratios ? &*run->Ratios : nullptr);
    if (m_state.ShownRun()) {
        PaintRunFacts(surface, *m_state.ShownRun());
    }
}

}  // namespace quorvane
