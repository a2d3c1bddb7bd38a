// A pixel's channels as 8-bit values, whatever the screen's format: a
// channel of fewer bits is widened by repeating its top bits (as a screen of
// 8-bit channels shows a 16-bit pixel, and as 16-bit bitmaps widen), one of
// more bits is cut to its top 8.
#pragma once

#include <cstdint>

namespace testing_support {

// A channel of `bits` bits (1 to 8) widened to 8.
constexpr uint32_t WidenChannel(uint32_t value, int bits) {
    uint32_t wide = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits) wide |= shift >= 0 ? value << shift : value >> -shift;
    return wide & 0xFF;
}

// The channel under `mask` of a raw pixel, as 8 bits.
constexpr uint32_t ChannelOf(uint32_t pixel, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!(mask >> shift & 1)) ++shift;
    while (shift + bits < 32 && mask >> (shift + bits) & 1) ++bits;
    const uint32_t value = (pixel & mask) >> shift;
    return bits >= 8 ? value >> (bits - 8) : WidenChannel(value, bits);
}

// A 16-bit pixel, RGB565 or RGB555, as 0xRRGGBB.
constexpr uint32_t WordToRgb(uint16_t word, bool rgb565) {
    const uint32_t red = rgb565 ? 0xF800 : 0x7C00, green = rgb565 ? 0x07E0 : 0x03E0;
    return ChannelOf(word, red) << 16 | ChannelOf(word, green) << 8 | ChannelOf(word, 0x001F);
}

static_assert(WordToRgb(0xFFFF, true) == 0xFFFFFF && WordToRgb(0x8410, true) == 0x848284);
static_assert(WidenChannel(31, 5) == 0xFF && WidenChannel(16, 5) == 0x84 && WidenChannel(32, 6) == 0x82);
static_assert(ChannelOf(0xF800, 0xF800) == 0xFF && ChannelOf(0x3FF00000, 0x3FF00000) == 0xFF);

} // namespace testing_support
