/*
 * Creates a window covering the whole screen and keeps track of whether the server still shows all
 * of it. Show maps it, then passes events to Note until the flags those events set say it is
 * mapped and unobscured and a query of the server confirms it sits at (0,0) at the screen's size.
 * Afterwards the caller hands each event it reads to Note, so that Uncovered stays current without
 * further queries.
 */
#include "bench/bare/covering_window.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <ctime>

namespace bare {

namespace {

// Monotonic milliseconds for Show's deadline: 2 s and 500000000 ns give 2500.
long long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

CoveringWindow::~CoveringWindow() {
    if (window_) XDestroyWindow(display_, window_);
}

bool CoveringWindow::Show(int waitMs) {
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, screen);
    attributes.event_mask = StructureNotifyMask | VisibilityChangeMask;
    window_ = XCreateWindow(
        display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(DisplayWidth(display_, screen)),
        static_cast<unsigned>(DisplayHeight(display_, screen)), 0, DefaultDepth(display_, screen), InputOutput,
        DefaultVisual(display_, screen), CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    // A class of its own, so that a test can find it.
    XClassHint hint{const_cast<char*>("quorvel_bare_presenter"), const_cast<char*>("quorvel_bare_presenter")};
    XSetClassHint(display_, window_, &hint);
    XMapRaised(display_, window_);
    XFlush(display_);

    const long long deadline = NowMs() + waitMs;
    // Uncovered is tested first, so CoversTheScreen's round trips to the server run only once
    // events say the window is mapped and unobscured.
    while (!(Uncovered() && CoversTheScreen())) {
        const long long left = deadline - NowMs();
        if (left <= 0) {
            // The first unmet condition names the failure; with both flags set, only the geometry
            // check can have failed.
            failure_ = !mapped_       ? "the window was never mapped"
                       : !unobscured_ ? "something covers part of the window"
                                      : "the window does not cover the screen from (0,0)";
            return false;
        }
        if (XPending(display_) == 0) {
            pollfd ready{ConnectionNumber(display_), POLLIN, 0};
            // Sleeps until the connection is readable or the time left runs out; a timeout loops
            // back to the deadline check.
            poll(&ready, 1, static_cast<int>(left));
            continue;
        }
        XEvent event;
        XNextEvent(display_, &event);
        Note(event);
    }
    return true;
}

void CoveringWindow::Note(const XEvent& event) {
    if (event.xany.window != window_) return;
    switch (event.type) {
    case MapNotify:
        mapped_ = true;
        break;
    case UnmapNotify:
        mapped_ = false;
        break;
    case VisibilityNotify:
        // Any partial obscuring clears the flag; only VisibilityUnobscured sets it.
        unobscured_ = event.xvisibility.state == VisibilityUnobscured;
        break;
    default:
        break;
    }
}

bool CoveringWindow::CoversTheScreen() const {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window_, &attributes) || attributes.map_state != IsViewable) return false;
    int x = -1, y = -1;
    Window child;
    // x and y start at -1 so that, if the call does not set them, the check below fails.
    XTranslateCoordinates(display_, window_, attributes.root, 0, 0, &x, &y, &child);
    const Screen* screen = attributes.screen;
    return x == 0 && y == 0 && attributes.width == WidthOfScreen(screen) && attributes.height == HeightOfScreen(screen);
}

} // namespace bare
