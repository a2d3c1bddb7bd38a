// Whether a window manager runs on a display, asked one way for every user.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// A running window manager names a window of its own on the root
// (_NET_SUPPORTING_WM_CHECK), and that window names itself; one that has
// ended leaves the root's property behind, naming a window that is gone or
// that no longer names itself.
bool WindowManagerRuns(::Display* display);

} // namespace platform
