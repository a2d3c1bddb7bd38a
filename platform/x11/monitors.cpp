/*
 * Reads the monitors of an X screen as RandR 1.5 reports them, along with the pointer's position,
 * and asks the window manager to make one of them the full-screen area. The two readers differ
 * only in their connection: one uses SDL's connection and the root of the window's screen, the
 * other opens a short-lived private connection to the default display. Both then call
 * ReadMonitors, which clears the list and the pointer flag before any check, so a failure there
 * never leaves entries from an earlier call.
 */
#include "platform/x11/monitors.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <cstring>

#include "platform/x11/own_window.h"
#include "platform/x11/x_plumbing.h"

namespace platform {

namespace {

bool ReadMonitors(::Display* display, ::Window root, std::vector<MonitorRect>* monitors, int* pointerX, int* pointerY,
                  bool* hasPointer) {
    monitors->clear();
    *hasPointer = false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Servers older than RandR 1.5 have no monitor list. Version 1.4 fails the minor test, 0.x
    // fails the major test, and 2.0 passes.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 5) || major < 1)
        return false;
    int count = 0;
    // True asks for active monitors only.
    XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count);
    if (!info) return false;
    for (int i = 0; i < count; ++i)
        monitors->push_back(MonitorRect{info[i].x, info[i].y, info[i].width, info[i].height, info[i].primary != 0});
    XRRFreeMonitors(info);
    ::Window rootReturn = 0, child = 0;
    int winX = 0, winY = 0;
    unsigned int mask = 0;
    *hasPointer = XQueryPointer(display, root, &rootReturn, &child, pointerX, pointerY, &winX, &winY, &mask) != 0;
    // The pointer may be known even when the result is false because the server listed no
    // monitors.
    return !monitors->empty();
}

} // namespace

bool XMonitorsOf(SDL_Window* window, std::vector<MonitorRect>* monitors, int* pointerX, int* pointerY,
                 bool* hasPointer) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return false;
    XWindowAttributes attributes{};
    // The window's own root is used, so a window on a second X screen gets that screen's monitors,
    // not the default screen's.
    if (!XGetWindowAttributes(display, xwindow, &attributes)) return false;
    return ReadMonitors(display, attributes.root, monitors, pointerX, pointerY, hasPointer);
}

bool XMonitorsOfDefaultDisplay(std::vector<MonitorRect>* monitors, int* pointerX, int* pointerY, bool* hasPointer) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    // A connection of its own for one question: no window exists yet to
    // borrow SDL's.
    ::Display* display = OpenPrivateConnection();
    if (!display) return false;
    const bool read = ReadMonitors(display, DefaultRootWindow(display), monitors, pointerX, pointerY, hasPointer);
    // Safe to close here because the rectangles were already copied into the vector.
    XCloseDisplay(display);
    return read;
}

void RequestFullScreenMonitor(SDL_Window* window, int index) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    // A negative index is dropped, but an index beyond the list's size is still sent.
    if (!X11Of(window, &display, &xwindow) || index < 0) return;
    // Top, bottom, left and right edges all on the one monitor; the last
    // word says the request comes from an application.
    SendClientMessage(display, xwindow, "_NET_WM_FULLSCREEN_MONITORS", {index, index, index, index, 1});
    XFlush(display);
}

} // namespace platform
