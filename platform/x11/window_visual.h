// The pixel format of an SDL window's X visual, for formats SDL does not
// name (10-bit channels): storage size, depth and channel masks.
#pragma once

#include "platform/pixel_format/screen_format.h"

struct SDL_Window;

namespace platform {

// False when the window is not on X11.
bool XVisualFormatOf(SDL_Window* window, ScreenFormat* format);

} // namespace platform
