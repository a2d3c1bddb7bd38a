// SDL's Wayland connection, watched for its end: SDL 2.26 goes on without a
// word when the compositor goes away, and the program would compose frames
// for nobody. (On X11, Xlib ends the process itself.)
#pragma once

#include <string>

struct wl_display;

namespace platform::wayland {

// From now on `display` (SDL's) is the one watched.
void WatchConnection(wl_display* display);
// Before SDL closes it.
void ForgetConnection();
// Why the watched connection failed; empty while it works (or none is
// watched). Cheap: no system call.
std::string ConnectionLost();

} // namespace platform::wayland
