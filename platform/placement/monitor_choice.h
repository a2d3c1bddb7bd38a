// Which monitor the program covers: the one the pointer is on at start, else
// the primary, else the first. Monitors come from RandR 1.5 where the X
// server has it (it lists a screen split into monitors as such), else from
// SDL's displays.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/x11/monitors.h"

namespace platform {

// The index of the chosen monitor in `monitors`; -1 when there is none.
int ChooseMonitor(const std::vector<MonitorRect>& monitors, bool hasPointer, int pointerX, int pointerY);

struct CoveredMonitor {
    SDL_Rect bounds{};
    // Its index among RandR's monitors (the number window managers give
    // it), or -1 where the monitors came from SDL.
    int randrIndex = -1;
};

// The monitor to cover for `window`, or before any window exists (null).
bool FindMonitorToCover(SDL_Window* window, CoveredMonitor* monitor);
// The primary monitor's size (the first monitor's where none is primary).
bool PrimaryMonitorSize(int* width, int* height);

} // namespace platform
