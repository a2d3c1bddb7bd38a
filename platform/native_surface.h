// Which window system a window is on, and the window system's own handle for
// it: what a presenter's back end needs to reach the window past SDL. Plain
// data, so that code that must not see Xlib or libwayland can pass it on.
#pragma once

#include <cstdint>

namespace platform {

// Each one's record (its name in messages among them):
// platform/window_system/window_systems.h.
enum class WindowSystem {
    Other, // SDL's dummy or off-screen drivers, or no window
    X11,
    Wayland,
    Console, // the Linux console through KMS (platform/console/), SDL on its dummy driver
};

struct NativeSurface {
    WindowSystem system = WindowSystem::Other;
    // The connection: Xlib's Display* on X11, the wl_display* on Wayland.
    void* connection = nullptr;
    // The window itself: the X window id on X11, the wl_surface* on Wayland.
    uintptr_t surface = 0;

    bool operator==(const NativeSurface& o) const {
        return system == o.system && connection == o.connection && surface == o.surface;
    }
    bool operator!=(const NativeSurface& o) const { return !(*this == o); }
};

} // namespace platform
