// How a window's pixels are read: SDL's format where SDL names it, else the
// window system's own (SDL 2.26 does not name 10-bit channels: the X
// visual's then).
#pragma once

#include <SDL.h>

#include "platform/pixel_format/screen_format.h"

namespace platform {

// SDL's view of a pixel format; an unknown or indexed one is not true colour.
ScreenFormat ScreenFormatOfSdl(Uint32 sdlFormat);
// The window's format; false when neither SDL nor the window system tells.
bool ReadScreenFormat(SDL_Window* window, ScreenFormat* format);
// The frame layout that suits the window: RGB555 on a 15-bit screen, RGB565
// on every other.
bool ScreenStoresRgb565(SDL_Window* window);

} // namespace platform
