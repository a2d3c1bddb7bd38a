// The window system behind an SDL window, as SDL records it.
#pragma once

#include "platform/native_surface.h"

struct SDL_Window;

namespace platform {

// Cheap: SDL keeps it, no request goes to the window system. "Other" with
// no handle where SDL cannot tell, or the window is on neither X11 nor
// Wayland.
NativeSurface NativeSurfaceOf(SDL_Window* window);

} // namespace platform
