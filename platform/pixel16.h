// The channels of a 16-bit pixel (RGB565 or RGB555) widened to 8 bits each by
// repeating their top bits, so that full channels stay full (white stays
// white). Inline: the scaler's loops take it per pixel.
#pragma once

#include <cstdint>

namespace platform {

struct Rgb8 {
    uint32_t r, g, b;
};

inline Rgb8 WidenPixel16(uint16_t p, bool rgb565) {
    uint32_t r, g, b;
    if (rgb565) {
        r = (p >> 11) & 31;
        g = (p >> 5) & 63;
        b = p & 31;
        g = (g << 2) | (g >> 4);
    } else {
        r = (p >> 10) & 31;
        g = (p >> 5) & 31;
        b = p & 31;
        g = (g << 3) | (g >> 2);
    }
    r = (r << 3) | (r >> 2);
    b = (b << 3) | (b >> 2);
    return {r, g, b};
}

} // namespace platform
