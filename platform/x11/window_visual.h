// The pixel format of an SDL window's X visual, for formats SDL does not
// name (10-bit channels): storage size, depth and channel masks.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform {

struct XVisualFormat {
    int bitsPerPixel = 0;
    int depth = 0;
    bool trueColour = false;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

// False when the window is not on X11.
bool XVisualFormatOf(SDL_Window* window, XVisualFormat* format);
// The same for the default visual of the window's screen, which SDL may
// have passed over (an indexed 8-bit screen also offers an 8-bit true-colour
// visual).
bool XScreenVisualFormatOf(SDL_Window* window, XVisualFormat* format);

} // namespace platform
