#pragma once

#include <QFrame>
#include <cstdint>
#include <optional>

#include "core/dictionary.h"
#include "ui/paint/results_picture.h"
#include "ui/program_state.h"

namespace quorvane {

/**
 * The common base of the five panes: a child window with a sizing border. Its client area is the
 * part inside the border; pictures and mouse positions use client pixels with the origin at its
 * top-left corner.
 */
class Pane : public QFrame {
    Q_OBJECT
public:
    Pane(QWidget* parent, int id);
    int Id() const { return m_id; }
    /** The client area inside the border, in widget pixels. */
    QRect ClientRect() const { return contentsRect(); }
    /** Border width on each side: a holder this much larger than its content shows all of it. */
    int BorderWidth() const { return frameWidth(); }

protected:
    QPoint ToClient(const QPoint& widgetPos) const { return widgetPos - contentsRect().topLeft(); }
    /** Dragging the border resizes the pane; every other mouse event goes to the pane's handlers. */
    bool event(QEvent* event) override;

private:
    int m_id;
    Qt::Edges m_dragEdges;
    QPoint m_dragStart;
    QRect m_startGeometry;
};

/** The alphabet pane: 21 letters in 3 rows of 7, the keyboard of the Dictionary. */
class AlphabetPane : public Pane {
    Q_OBJECT
public:
    AlphabetPane(QWidget* parent, ProgramState& state);
    /** The letter under the left button while it is held down, 0 when none. */
    int32_t PressedLetter = 0;

    /**
     * A left-button release at `widgetPos` (widget pixels): clears the pressed letter and adds the
     * letter there, if any, to the Dictionary (starting a new word with Shift). The frame calls it
     * for a release over the pane whose press began elsewhere, which Qt gives to the other widget.
     */
    void ReleaseAt(const QPoint& widgetPos, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /** The letters in use, which the cells are laid out for. */
    int32_t LetterCount() const;

    ProgramState& m_state;
};

/** The dictionary pane: draws word 1 of the program's Dictionary. */
class DictionaryPane : public Pane {
    Q_OBJECT
public:
    DictionaryPane(QWidget* parent, ProgramState& state);
    /** The program's Dictionary (ProgramState::Dict). */
    Dictionary& Dict;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const ProgramState& m_state;
};

/** Holds the control panel; StandardPreset is 1 while a standard preset defines the parameters. */
class PanelHolder : public Pane {
    Q_OBJECT
public:
    PanelHolder(QWidget* parent, ProgramState& state);
    int32_t StandardPreset = 1;
    /** The state the control panel it holds works on. */
    ProgramState& State() const { return m_state; }

private:
    ProgramState& m_state;
};

/**
 * The three plots of the last completed run. Its creation seeds the program's generator from the
 * clock. The time axis of all three zooms together: the wheel zooms around the pointer, a drag
 * pans, Home or a double click shows the whole sequence again; + and - zoom around the middle and
 * the arrows pan by a tenth of the width. The zoom belongs to the shown run and goes with it.
 */
class ResultsPane : public Pane {
    Q_OBJECT
public:
    ResultsPane(QWidget* parent, const ProgramState& state);

    /** The samples shown: the whole sequence unless zoomed. */
    SampleRange View() const;
    void SetView(SampleRange view);
    /** Shows the whole sequence again. */
    void ResetZoom();
    /** Zooms in or out one step around the middle, as + and - do. */
    void ZoomIn();
    void ZoomOut();
    /** Moves the view a tenth of its width toward the start or the end, as the arrows do. */
    void PanLeft();
    void PanRight();
    /**
     * Shows `sample` in the middle: at the current zoom, or, from the whole view, about ten
     * fragments wide (CentredOn). Samples outside the sequence are brought to its nearer end.
     */
    void GoToSample(int64_t sample);
    /** Shows estimated fragment `f` (1-based) with a fragment length either side; false when there is none. */
    bool GoToFragment(int32_t f);
    /** The samples last selected with Shift+drag, in order; none before a selection or after a new run. */
    std::optional<SampleRange> Selection() const { return m_selection; }
    void SetSelection(std::optional<SampleRange> selection);

signals:
    /**
     * The pointer moved over the plots: the sample under it (whatever the zoom), or -1 when it
     * left them. The status bar reads the shown run there.
     */
    void SampleUnderPointer(qint64 sample);
    /** A Shift+drag moved the selection: the status bar's line on its length and the letters'. */
    void SelectionDragged(const QString& status);
    /** The samples shown changed: the certainty strip follows them. */
    void ViewChanged(SampleRange view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int32_t ShownLength() const;
    /** The sample of the shown sequence under client column `clientX`, within 0..N-1. */
    int64_t SampleUnder(int clientX) const;
    void ZoomBy(double factor, double px);
    /** Moves the end of the selection a Shift+drag makes to `to`, snapped to the letters' length. */
    void DragSelectionTo(int64_t to);

    const ProgramState& m_state;
    std::optional<SampleRange> m_view;
    std::optional<int> m_dragFromX;
    SampleRange m_dragView;
    std::optional<int64_t> m_selectFrom;  // the sample under a Shift+press, while it drags
    std::optional<SampleRange> m_selection;
    // A box zoom (Ctrl+drag): the client columns it was started at and has reached.
    std::optional<int> m_boxFrom;
    int m_boxTo = 0;
    // The pointer's client column while it is over the plots, so a zoom by keys or wheel tells
    // the status bar the sample now under it.
    std::optional<int> m_pointerX;
};

/**
 * The certainty strip under the results (PaintCertaintyStrip): the shown run's profile, over the
 * samples the results pane shows. Shown only while the shown run's certainty was asked for.
 */
class CertaintyPane : public Pane {
    Q_OBJECT
public:
    CertaintyPane(QWidget* parent, const ProgramState& state);
    /** The samples the results pane shows. */
    void SetView(SampleRange view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ProgramState& m_state;
    std::optional<SampleRange> m_view;
};

/** The summary beside the results: length, distances, noise ratios and the pattern. */
class SummaryPane : public Pane {
    Q_OBJECT
public:
    SummaryPane(QWidget* parent, const ProgramState& state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ProgramState& m_state;
};

}  // namespace quorvane
