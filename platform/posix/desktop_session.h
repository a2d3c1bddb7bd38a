// The desktop session a process runs in, as a name fit for a file: one per
// X display (":0" and ":0.0" are the same session), so that markers between
// processes are per user and per desktop, not per machine. On Wayland the
// desktop is the compositor's socket.
#pragma once

#include <string>

#include "platform/window_system/window_systems.h" // NormaliseDisplayName

namespace platform {

// The session of this process: the desktop of the window system chosen
// (its record's desktopName), else $DISPLAY, else $WAYLAND_DISPLAY,
// normalised.
std::string DesktopSessionName();

} // namespace platform
