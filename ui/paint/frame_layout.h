#pragma once

#include <functional>
#include <utility>

namespace quorvane {

/** A window's place in its parent's client area, in pixels. */
struct PaneRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const PaneRect&, const PaneRect&) = default;
};

/** Where the frame puts its panes for one client size. */
struct FrameLayout {
    PaneRect Holder;
    PaneRect Dictionary;
    PaneRect Alphabet;
    PaneRect Results;
    PaneRect Summary;
    /** The certainty strip under the results; empty when none is shown. */
    PaneRect Certainty;
};

/** The share of the height the certainty strip takes under the results, in the window and in pictures. */
inline constexpr double kCertaintyStripShare = 0.15;

/** The strip's height out of `height` pixels: kCertaintyStripShare of it, cut toward zero. */
int CertaintyStripHeight(int height);

/** The margin around the frame's panes, in pixels; the holder is this much lower than panelH. */
inline constexpr int kFrameGap = 5;

/**
 * The frame's layout for a client area cx x cy, the control panel's holder being panelW x panelH
 * outside less kFrameGap in height (the panel's own outer size grown by the holder's border). The
 * panel sits top right, the summary below it; the left part holds the alphabet over the dictionary (3/4 and 1/4) or the
 * results. With `certaintyStrip` the results give the bottom of their place to the certainty
 * strip (CertaintyStripHeight of the client height, and a gap); every other pane stays put.
 */
FrameLayout LayOutFrame(int cx, int cy, int panelW, int panelH, bool certaintyStrip = false);

/** True when a control panel of outerW x outerH may stay on a screenW x screenH screen. */
bool PanelFitsScreen(int outerW, int outerH, int screenW, int screenH);

/** The control panel's layouts, largest first; the last is used when none of the others fits. */
inline constexpr int kPanelTemplates[] = {135, 134, 132, 130};

/**
 * Picks the control panel's layout for a screenW x screenH screen: each layout but the last is made
 * (`make` returns its outer width and height) and kept if it fits, otherwise `discard`ed; the last
 * is made whatever its size. Returns the layout kept.
 */
int ChoosePanelTemplate(int screenW, int screenH, const std::function<std::pair<int, int>(int)>& make,
                        const std::function<void(int)>& discard);

}  // namespace quorvane
