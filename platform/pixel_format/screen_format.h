// What the window's pixels are, and the one check of whether frames can be
// shown in them: asked by SetDisplayMode before it takes the screen, and by
// the presenter's back ends before they write a pixel.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/scaler/frame_scaler.h"

namespace platform {

struct ScreenFormat {
    int bitsPerPixel = 0; // storage per pixel
    int depth = 0;        // significant bits
    bool trueColour = false;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    bool operator==(const ScreenFormat& o) const {
        return bitsPerPixel == o.bitsPerPixel && depth == o.depth && trueColour == o.trueColour &&
               redMask == o.redMask && greenMask == o.greenMask && blueMask == o.blueMask &&
               alphaMask == o.alphaMask;
    }
    bool operator!=(const ScreenFormat& o) const { return !(*this == o); }
};

// SDL's view of a pixel format; an unknown or indexed one is not true colour.
ScreenFormat ScreenFormatOfSdl(Uint32 sdlFormat);
// The window's format: SDL's where SDL knows it, else the X visual's (SDL
// 2.26 does not know 10-bit channels). False when neither tells.
bool ReadScreenFormat(SDL_Window* window, ScreenFormat* format);
// The format of the screen's default visual, which may not be the window's:
// SDL passes an indexed one over for a true-colour visual of the same depth.
bool ReadScreenDefaultFormat(SDL_Window* window, ScreenFormat* format);
// The frame's own 16-bit layout, stored as the frame stores it: the window
// can then hold the frame with no conversion.
bool StoresFrameLayout(const ScreenFormat& format, bool rgb565);
// The frame layout that suits the window: RGB555 on a 15-bit screen, RGB565
// on every other.
bool ScreenStoresRgb565(SDL_Window* window);
// How the scaler writes this format: 16-bit RGB565/RGB555, or 32-bit words
// with 8- or 10-bit channels in any order. False, with the reason in
// `whyNot`, for anything else.
bool OutputFormatFor(const ScreenFormat& format, present::OutputFormat* out, std::string* whyNot = nullptr);
// "16 bits per pixel (RGB565)", "24-bit true colour", ... for messages.
std::string DescribeScreenFormat(const ScreenFormat& format);

} // namespace platform
