// What the window system shows of one of our windows before the frame is
// drawn into it: the class brush as the colour it is filled with from the
// moment it is mapped (on X11: the window's background). Applied when the
// window is made and again whenever SDL gives it a new native window.
#pragma once

#include "platform/sdl/window_table.h"

namespace platform {

// Fills the window with its class brush on map and expose.
void ApplyClassBrush(const Window& window);

} // namespace platform
