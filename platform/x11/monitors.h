// The monitors of an X screen as RandR 1.5 lists them (a screen split into
// monitors, ultra-wide and tiled monitors among them, is one X screen with
// several monitors), the pointer's position, and the window manager's
// full-screen request for one of them.
#pragma once

#include <vector>

#include "platform/monitor_rect.h"

struct SDL_Window;

namespace platform {

// The monitors of the screen the window is on, in the server's order (the
// order window managers number them in), and where the pointer is. False
// when the window is not on X11 or the server lacks RandR 1.5.
bool XMonitorsOf(SDL_Window* window, std::vector<MonitorRect>* monitors, int* pointerX, int* pointerY,
                 bool* hasPointer);
// The same for the default X display ($DISPLAY), for use before any window
// exists; false off X11.
bool XMonitorsOfDefaultDisplay(std::vector<MonitorRect>* monitors, int* pointerX, int* pointerY, bool* hasPointer);
// Asks a window manager to show the window full-screen on monitor `index`
// of that list alone (_NET_WM_FULLSCREEN_MONITORS); window managers without
// it ignore the request.
void RequestFullScreenMonitor(SDL_Window* window, int index);

} // namespace platform
