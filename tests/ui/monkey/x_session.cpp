/*
 * Drives another program's windows through Xlib: finds them, sends them input and measures how
 * quickly they answer. The constructor opens the connection and fills the atoms and key table the
 * other methods read, so nothing else may be called on a session whose Ok() is false. Keyboard and
 * pointer input goes through XTEST to whatever has the focus or lies under the pointer, while
 * pings, close requests and resizes name their window. The methods share one connection and one
 * event queue, which Ping alone reads.
 */
#include "tests/ui/monkey/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>

namespace quorvane::monkey {
namespace {

// Windows come and go between a query and the next request about them; such errors are expected.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

// Every early return leaves m_display null, which is what Ok() tests and what keeps the destructor
// from closing a display twice.
XSession::XSession() {
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    // Xlib's default handler ends the process on a protocol error, so a window destroyed between
    // two requests would stop the driver. The handler applies to the whole process, not just this
    // connection.
    XSetErrorHandler(IgnoreXError);
    m_root = DefaultRootWindow(m_display);
    m_width = DisplayWidth(m_display, DefaultScreen(m_display));
    m_height = DisplayHeight(m_display, DefaultScreen(m_display));
    m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
    m_delete = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    m_netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    // A client answers a ping by sending it back to the root window, to those who watch the root's
    // structure (Qt) or redirect its children (a window manager, which this session does not claim to be).
    XSelectInput(m_display, m_root, StructureNotifyMask);
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(m_display, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    // The map holds perCode symbols per key code, starting at minCode: with minCode 8 and perCode
    // 7, level 1 of code 38 is at (38 - 8) * 7 + 1 = 211. Only the plain and Shift levels are
    // kept, and the first key found for a symbol wins. The table is read once, so a later layout
    // change is not seen.
    for (int code = minCode; code <= maxCode; ++code) {
        for (int level = 0; level < perCode && level < 2; ++level) {
            const KeySym sym = map[(code - minCode) * perCode + level];
            if (sym != NoSymbol && m_keys.count(sym) == 0) {
                m_keys[sym] = {static_cast<unsigned char>(code), level == 1};
            }
        }
    }
    XFree(map);
}

XSession::~XSession() {
    if (m_display != nullptr) XCloseDisplay(m_display);
}

std::string XSession::TitleOf(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length is in 32-bit units, so at most 4096 bytes of title are read. A property of
    // another type returns no items, and the older WM_NAME is tried below.
    if (XGetWindowProperty(m_display, w, m_netName, 0, 1024, False, m_utf8, &type, &format, &items, &left, &data) ==
            Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(m_display, w, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

std::vector<ShownWindow> XSession::Shown() {
    std::vector<ShownWindow> shown;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, m_root, &rootReturn, &parent, &children, &count)) return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        // A window destroyed since XQueryTree fails here and is left out of the list.
        if (!XGetWindowAttributes(m_display, children[i], &a)) continue;
        if (a.map_state != IsViewable || a.c_class != InputOutput || a.width <= 2 || a.height <= 2) continue;
        shown.push_back({children[i], a.x, a.y, a.width, a.height, a.override_redirect != 0, TitleOf(children[i])});
    }
    if (children != nullptr) XFree(children);
    return shown;
}

// Relies on the error handler: for a destroyed window the server's error is swallowed and the call
// returns 0.
bool XSession::Exists(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(m_display, w, &a) != 0;
}

// Each ping carries a fresh token, so a late answer to a ping that timed out is not taken for this
// one: if token 5 expired, its reply is dropped while 6 is awaited. Other events read meanwhile
// are discarded too.
int XSession::Ping(Window w, int timeoutMs) {
    const long token = ++m_token;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = m_protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(m_ping);
    e.xclient.data.l[1] = token;
    e.xclient.data.l[2] = static_cast<long>(w);
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    XSendEvent(m_display, w, False, NoEventMask, &e);
    XFlush(m_display);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (XPending(m_display) > 0) {
            XEvent reply{};
            XNextEvent(m_display, &reply);
            if (reply.type == ClientMessage && reply.xclient.message_type == m_protocols &&
                static_cast<Atom>(reply.xclient.data.l[0]) == m_ping && reply.xclient.data.l[1] == token) {
                return static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            }
        }
        // The deadline is checked only after the queue is drained, so an answer that has already
        // arrived counts even at the last moment. Polling before draining could sleep on events
        // Xlib has already read from the socket.
        const auto now = Clock::now();
        if (now >= deadline) return -1;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        // The cast rounds down, so 0.4 ms left would become a zero timeout and a busy loop; the
        // added 1 makes it wait.
        poll(&fd, 1,
             static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1);
    }
}

// Only asks: the client may show a question or stay open, so callers must look again.
void XSession::Close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = m_protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(m_delete);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, w, False, NoEventMask, &e);
    XFlush(m_display);
}

void XSession::MoveResize(Window w, int x, int y, int width, int height) {
    XMoveResizeWindow(m_display, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(m_display);
}

void XSession::MoveTo(int x, int y) {
    // Screen -1 means the one the pointer is on; CurrentTime is 0, which XTEST takes as no delay.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XFlush(m_display);
}

void XSession::Button(int button, bool down) {
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XFlush(m_display);
}

// Shift goes down before the key and up after it, so callers must pair each press with a release
// using the same addShift. A symbol the keyboard lacks sends nothing and returns false.
bool XSession::PressKeysym(unsigned long keysym, bool down, bool addShift) {
    const auto key = m_keys.find(keysym);
    if (key == m_keys.end()) return false;
    const bool shift = addShift && key->second.second;
    const auto shiftKey = m_keys.find(XK_Shift_L);
    if (shift && down && shiftKey != m_keys.end()) XTestFakeKeyEvent(m_display, shiftKey->second.first, True, 0);
    XTestFakeKeyEvent(m_display, key->second.first, down ? True : False, 0);
    if (shift && !down && shiftKey != m_keys.end()) XTestFakeKeyEvent(m_display, shiftKey->second.first, False, 0);
    return true;
}

// For "ctrl+shift+z" the '+' found at 4 and 10 give three names, pressed in that order and
// released in reverse, so the modifiers surround the key. Shift is added only when named. An empty
// chord returns false.
bool XSession::Chord(const std::string& chord) {
    std::vector<unsigned long> held;
    std::size_t at = 0;
    for (;;) {
        const std::size_t plus = chord.find('+', at);
        // "plus" is a key of its own; a '+' only joins names.
        const std::string part = chord.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
        unsigned long sym = NoSymbol;
        if (part == "ctrl") sym = XK_Control_L;
        if (part == "shift") sym = XK_Shift_L;
        if (part == "alt") sym = XK_Alt_L;
        if (sym == NoSymbol) sym = XStringToKeysym(part.c_str());
        if (sym == NoSymbol) break;
        held.push_back(sym);
        if (plus == std::string::npos) break;
        at = plus + 1;
    }
    bool ok = !held.empty();
    // PressKeysym stands before && so that the remaining keys are still pressed after one fails.
    for (const unsigned long sym : held) ok = PressKeysym(sym, true, false) && ok;
    for (auto it = held.rbegin(); it != held.rend(); ++it) PressKeysym(*it, false, false);
    XFlush(m_display);
    return ok;
}

void XSession::Type(const std::string& text) {
    for (const char c : text) {
        // Printable ASCII has key symbols equal to its codes.
        const auto sym = static_cast<unsigned long>(static_cast<unsigned char>(c));
        // 'A' becomes Shift down, key down, key up, Shift up; a character with no key is skipped.
        PressKeysym(sym, true, true);
        PressKeysym(sym, false, true);
    }
    XFlush(m_display);
}

void XSession::Flush() {
    XFlush(m_display);
}

}  // namespace quorvane::monkey
