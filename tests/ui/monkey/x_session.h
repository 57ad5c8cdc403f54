#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::monkey {

/** A top-level window on the screen, as the X server reports it. */
struct ShownWindow {
    Window Id = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    /** Menus, drop-down lists and tooltips: no window manager would ever decorate or close them. */
    bool Popup = false;
    std::string Title;
};

/**
 * The driver's connection to the X server: what is shown, input through the XTEST extension (as a
 * real keyboard and mouse, so grabs and focus behave as for a user), and the two messages a window
 * manager sends: the ping a client must answer from its event loop, and the request to close.
 */
class XSession {
public:
    /** Opens $DISPLAY; Ok() is false when it cannot be opened or has no XTEST. */
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    bool Ok() const { return m_display != nullptr; }
    int ScreenWidth() const { return m_width; }
    int ScreenHeight() const { return m_height; }

    /** The viewable top-level windows, bottom to top. */
    std::vector<ShownWindow> Shown();
    /** False once the window has been destroyed. */
    bool Exists(Window w);

    /**
     * Sends _NET_WM_PING to `w` and waits for the client's answer, which only its event loop sends:
     * a frozen loop leaves it unanswered. The time it took in milliseconds, or -1 on no answer
     * within `timeoutMs`.
     */
    int Ping(Window w, int timeoutMs);
    /** WM_DELETE_WINDOW, as a window manager's close button sends it. */
    void Close(Window w);
    void MoveResize(Window w, int x, int y, int width, int height);

    void MoveTo(int x, int y);
    void Button(int button, bool down);
    /** Presses and releases a chord such as "ctrl+shift+z" or "a"; false for a key name X does not know. */
    bool Chord(const std::string& chord);
    /** Types printable ASCII text, with Shift where the keyboard needs it. */
    void Type(const std::string& text);
    void Flush();

private:
    bool PressKeysym(unsigned long keysym, bool down, bool addShift);
    std::string TitleOf(Window w);

    Display* m_display = nullptr;
    Window m_root = 0;
    int m_width = 0, m_height = 0;
    Atom m_protocols = 0, m_ping = 0, m_delete = 0, m_netName = 0, m_utf8 = 0;
    long m_token = 0;
    /** For each key symbol the keyboard has: its key code and whether Shift is needed for it. */
    std::map<unsigned long, std::pair<unsigned char, bool>> m_keys;
};

}  // namespace quorvane::monkey
