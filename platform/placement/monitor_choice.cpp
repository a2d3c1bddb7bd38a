#include "platform/placement/monitor_choice.h"

#include "platform/sdl/video.h"
#include "platform/win32_api.h"
#include "platform/window_system/video_driver.h"

namespace platform {

namespace {

bool Contains(const MonitorRect& m, int x, int y) {
    return x >= m.x && y >= m.y && x < m.x + m.width && y < m.y + m.height;
}

// SDL's displays (its outputs and CRTCs), where RandR 1.5 is not there.
bool SdlMonitors(std::vector<MonitorRect>* monitors, bool* hasPointer, int* pointerX, int* pointerY) {
    monitors->clear();
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0) monitors->push_back(MonitorRect{r.x, r.y, r.w, r.h, i == 0});
    }
    SDL_GetGlobalMouseState(pointerX, pointerY);
    *hasPointer = true;
    return !monitors->empty();
}

bool ListMonitors(SDL_Window* window, std::vector<MonitorRect>* monitors, bool* hasPointer, int* pointerX,
                  int* pointerY, bool* fromSystem) {
    const WindowSystemRecord* system = CurrentSystemRecord();
    *fromSystem = system && system->monitors && system->monitors(window, monitors, pointerX, pointerY, hasPointer);
    if (*fromSystem) return true;
    const bool any = SdlMonitors(monitors, hasPointer, pointerX, pointerY);
    // Where SDL's global pointer position is a guess (Wayland: a client only
    // learns it over its own surfaces), there is none.
    if (system && system->hidesPointer) *hasPointer = false;
    return any;
}

// The primary monitor's size (the first monitor's where none is primary).
bool PrimaryMonitorSize(int* width, int* height) {
    std::vector<MonitorRect> monitors;
    bool hasPointer = false, fromSystem = false;
    int x = 0, y = 0;
    if (!ListMonitors(nullptr, &monitors, &hasPointer, &x, &y, &fromSystem)) return false;
    const int primary = ChooseMonitor(monitors, false, 0, 0);
    *width = monitors[static_cast<size_t>(primary)].width;
    *height = monitors[static_cast<size_t>(primary)].height;
    return true;
}

} // namespace

int ChooseMonitor(const std::vector<MonitorRect>& monitors, bool hasPointer, int pointerX, int pointerY) {
    if (monitors.empty()) return -1;
    if (hasPointer)
        for (size_t i = 0; i < monitors.size(); ++i)
            if (Contains(monitors[i], pointerX, pointerY)) return static_cast<int>(i);
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary) return static_cast<int>(i);
    return 0;
}

bool FindMonitorToCover(SDL_Window* window, CoveredMonitor* monitor) {
    std::vector<MonitorRect> monitors;
    bool hasPointer = false, fromSystem = false;
    int x = 0, y = 0;
    if (!ListMonitors(window, &monitors, &hasPointer, &x, &y, &fromSystem)) return false;
    const int chosen = ChooseMonitor(monitors, hasPointer, x, y);
    if (chosen < 0) return false;
    const MonitorRect& m = monitors[static_cast<size_t>(chosen)];
    monitor->bounds = SDL_Rect{m.x, m.y, m.width, m.height};
    monitor->systemIndex = fromSystem ? chosen : -1;
    return true;
}

} // namespace platform

int GetSystemMetrics(int nIndex) {
    if (nIndex != SM_CXSCREEN && nIndex != SM_CYSCREEN) return 0;
    if (!platform::EnsureVideo()) return 0;
    // The primary monitor's size, as on the platform: one monitor of a
    // screen split into several, not the whole screen.
    int width = 0, height = 0;
    if (!platform::PrimaryMonitorSize(&width, &height)) return 0;
    return nIndex == SM_CXSCREEN ? width : height;
}
