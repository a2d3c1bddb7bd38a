// The desktop session a process runs in, as a name fit for a file: one per
// X display (":0" and ":0.0" are the same session), so that markers between
// processes are per user and per desktop, not per machine. On Wayland the
// desktop is the compositor's socket.
#pragma once

#include <string>

namespace platform {

// The display name without its screen number, a local "unix:" host written as
// none, and '/' replaced; "none" for an empty or missing name.
std::string NormaliseDisplayName(const char* display);
// The session of this process: the compositor's socket where the program
// runs on Wayland, else $DISPLAY, else $WAYLAND_DISPLAY, normalised.
std::string DesktopSessionName();

} // namespace platform
