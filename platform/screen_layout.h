// The description of a screen's pixels, and the layouts the program's frames
// and the window systems' buffers are in: here at the layer's root, below
// every room, so that a window system's own buffers (Wayland's wl_shm, the
// console's dumb buffers) are named in the words the presenter and the
// scaler use (pixel_format/screen_format.h).
#pragma once

#include <cstdint>

namespace platform {

struct ScreenFormat {
    int bitsPerPixel = 0; // storage per pixel
    int depth = 0;        // significant bits
    bool trueColour = false;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    bool operator==(const ScreenFormat& o) const {
        return bitsPerPixel == o.bitsPerPixel && depth == o.depth && trueColour == o.trueColour &&
               redMask == o.redMask && greenMask == o.greenMask && blueMask == o.blueMask && alphaMask == o.alphaMask;
    }
    bool operator!=(const ScreenFormat& o) const { return !(*this == o); }
};

// The frame's own layouts: RGB565, or RGB555 (the top bit unused).
constexpr ScreenFormat kRgb565{16, 16, true, 0xF800, 0x07E0, 0x001F, 0};
constexpr ScreenFormat kRgb555{16, 15, true, 0x7C00, 0x03E0, 0x001F, 0};
constexpr const ScreenFormat& FrameLayout(bool rgb565) { return rgb565 ? kRgb565 : kRgb555; }
// 32-bit words, 8 bits a channel, the top byte unused: what every Wayland
// compositor and every KMS device offers.
constexpr ScreenFormat kXrgb8888{32, 24, true, 0xFF0000, 0x00FF00, 0x0000FF, 0};

} // namespace platform
