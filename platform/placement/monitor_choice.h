// Which monitor the program covers: the one the pointer is on at start, else
// the primary, else the first. Monitors come from the window system's own
// list where it has one (X11: RandR 1.5, which lists a screen split into
// monitors as such), else from SDL's displays. GetSystemMetrics gives the
// primary monitor's size.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/monitor_rect.h"

namespace platform {

// The index of the chosen monitor in `monitors`; -1 when there is none.
int ChooseMonitor(const std::vector<MonitorRect>& monitors, bool hasPointer, int pointerX, int pointerY);

struct CoveredMonitor {
    SDL_Rect bounds{};
    // Its index in the window system's own list (RandR's: the number
    // window managers give it), or -1 where the monitors came from SDL.
    int systemIndex = -1;
};

// The monitor to cover for `window`, or before any window exists (null).
bool FindMonitorToCover(SDL_Window* window, CoveredMonitor* monitor);

} // namespace platform
