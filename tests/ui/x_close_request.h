#pragma once

namespace quorvane::testing {

/**
 * Sends `window` the close request a window manager sends when the user presses the title bar's close
 * box (a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW), from a connection of its own to
 * the X server of $DISPLAY. False when there is no X server to talk to.
 */
bool SendCloseRequest(unsigned long window);

}  // namespace quorvane::testing
