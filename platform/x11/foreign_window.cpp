/*
 * Finds and controls another process's top-level X window by its class hint and name, for a second
 * start of the program. All calls share one private connection, opened lazily by Connection and
 * kept until CloseForeignConnection. Each public call holds a CaughtErrors scope while it talks to
 * the server, so a window that vanishes between requests fails with an X error that the scope
 * takes. Windows go out as handles made by ForeignHandle and come back through ForeignWindowId
 * once IsForeignHandle accepts them.
 */
#include "platform/x11/foreign_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/x11/window_manager.h"
#include "platform/x11/x_errors.h"
#include "platform/x11/x_plumbing.h"

namespace {

::Display* g_display = nullptr;

::Display* Connection() {
    // Opened on first use and reused by later calls; a failed open leaves it null, and the next
    // call tries again.
    if (!g_display) g_display = platform::OpenPrivateConnection();
    return g_display;
}

using platform::CaughtErrors;

bool ClassMatches(::Display* display, Window window, const char* className, const char* windowName) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    // The class is compared without regard to case and the window name exactly; with no name
    // given, the class alone decides.
    const bool classMatch = hint.res_class && strcasecmp(hint.res_class, className) == 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    if (!classMatch) return false;
    if (!windowName) return true;
    char* name = nullptr;
    bool nameMatch = false;
    // Once a name is asked for, a window without one never matches.
    if (XFetchName(display, window, &name) && name) {
        nameMatch = std::strcmp(name, windowName) == 0;
        XFree(name);
    }
    return nameMatch;
}

// Depth first, children topmost first (XQueryTree lists them bottom to top),
// so the window in front wins when several match. Under a window manager the
// program's window sits inside a frame, hence the recursion.
Window Search(::Display* display, Window parent, const char* className, const char* windowName) {
    Window root = 0, parentOut = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    // Counts down from count to 0, so the topmost child is tried first, and each child's subtree
    // is searched before its lower siblings.
    for (unsigned int i = count; i-- > 0 && !found;) {
        if (ClassMatches(display, children[i], className, windowName))
            found = children[i];
        else
            found = Search(display, children[i], className, windowName);
    }
    if (children) XFree(children);
    return found;
}

bool InIconicState(::Display* display, Window window) {
    // The ICCCM's IconicState value, held in WM_STATE's first field.
    constexpr unsigned long kIconicState = 3;
    const std::vector<unsigned long> state =
        platform::PropertyLongs(display, window, "WM_STATE", XInternAtom(display, "WM_STATE", False), 2);
    if (!state.empty() && state[0] == kIconicState) return true;
    // Either property may mark it: WM_STATE as IconicState, or _NET_WM_STATE holding
    // _NET_WM_STATE_HIDDEN.
    const std::vector<unsigned long> netState = platform::PropertyLongs(display, window, "_NET_WM_STATE", XA_ATOM, 64);
    const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    return std::find(netState.begin(), netState.end(), hidden) != netState.end();
}

// Restores an iconic window and brings it to the front: window managers act
// on the _NET_ACTIVE_WINDOW request (source 2, as pagers send it, so focus
// stealing prevention lets it through); without one, XMapRaised maps and
// raises the window itself and the focus is handed over directly.
void Activate(::Display* display, Window window) {
    constexpr long kFromPager = 2;
    platform::SendClientMessage(display, window, "_NET_ACTIVE_WINDOW", {kFromPager, CurrentTime});
    XMapRaised(display, window);
    if (!platform::WindowManagerRuns(display)) {
        // The round trip lets the server handle the map first, so the map_state read next is
        // current; focus is set only once the window is viewable.
        XSync(display, False);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XFlush(display);
}

bool IsViewableWindow(::Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

} // namespace

namespace platform {

HWND FindForeignWindow(const char* className, const char* windowName) {
    ::Display* display = Connection();
    if (!display || !className) return nullptr;
    CaughtErrors guard(display);
    // The search starts at the default screen's root, so windows on other screens of the display
    // are not seen.
    const Window found = Search(display, DefaultRootWindow(display), className, windowName);
    return found ? ForeignHandle(found) : nullptr;
}

BOOL IsForeignWindowIconic(HWND hwnd) {
    ::Display* display = Connection();
    if (!display || !IsForeignHandle(hwnd)) return FALSE;
    CaughtErrors guard(display);
    return InIconicState(display, ForeignWindowId(hwnd)) ? TRUE : FALSE;
}

BOOL RaiseForeignWindow(HWND hwnd) {
    ::Display* display = Connection();
    if (!display || !IsForeignHandle(hwnd)) return FALSE;
    CaughtErrors guard(display);
    Activate(display, ForeignWindowId(hwnd));
    return TRUE;
}

BOOL ShowForeignWindow(HWND hwnd, int command) {
    ::Display* display = Connection();
    if (!display || !IsForeignHandle(hwnd)) return FALSE;
    CaughtErrors guard(display);
    const Window window = ForeignWindowId(hwnd);
    // Read before acting: the result is whether the window was viewable before the command, as
    // ShowWindow's return is.
    const BOOL wasVisible = IsViewableWindow(display, window) ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        XWithdrawWindow(display, window, DefaultScreen(display));
        break;
    case SW_SHOWMINIMIZED:
        XIconifyWindow(display, window, DefaultScreen(display));
        break;
    // Every other command restores and raises the window.
    default:
        Activate(display, window);
        break;
    }
    XFlush(display);
    return wasVisible;
}

void CloseForeignConnection() {
    if (g_display) XCloseDisplay(g_display);
    // Cleared so a later call opens a new connection.
    g_display = nullptr;
}

} // namespace platform
