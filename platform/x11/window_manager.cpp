#include "platform/x11/window_manager.h"

#include <X11/Xatom.h>

#include <vector>

#include "platform/x11/x_errors.h"
#include "platform/x11/x_plumbing.h"

namespace platform {

bool WindowManagerRuns(::Display* display) {
    // The window the root names may be gone: its BadWindow means "not there".
    CaughtErrors gone(display);
    const std::vector<unsigned long> check =
        PropertyLongs(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return check.size() == 1 && PropertyLongs(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
}

} // namespace platform
