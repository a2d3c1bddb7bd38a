// The pixel format of an SDL window's X visual, for formats SDL does not
// name (10-bit channels): storage size, depth and channel masks.
#pragma once

#include "platform/pixel_format/screen_format.h"

struct SDL_Window;

namespace platform {

// False when the window is not on X11.
bool XVisualFormatOf(SDL_Window* window, ScreenFormat* format);
// The same for the default visual of the window's screen, which SDL may
// have passed over (an indexed 8-bit screen also offers an 8-bit true-colour
// visual).
bool XScreenVisualFormatOf(SDL_Window* window, ScreenFormat* format);

} // namespace platform
