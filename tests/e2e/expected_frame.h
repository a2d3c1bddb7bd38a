// The frame the program shows while it runs, away from its read-out: the
// carried picture in a 16-bit layout with the translucent red over it, built
// here independently of the program's own pixel code.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace e2e {

// The picture in a 16-bit layout: each 8-bit channel keeps its top bits. The
// file is a 640x480 24-bit bitmap stored bottom row first.
inline std::vector<uint16_t> PictureIn16Bits(const std::string& dibPath, bool rgb565) {
    std::ifstream in(dibPath, std::ios::binary);
    const std::vector<unsigned char> dib{std::istreambuf_iterator<char>(in), {}};
    std::vector<uint16_t> out;
    if (dib.size() < 40 + 1920 * 480) return out;
    out.resize(640 * 480);
    for (int y = 0; y < 480; ++y) {
        const unsigned char* row = dib.data() + 40 + static_cast<size_t>(479 - y) * 1920;
        for (int x = 0; x < 640; ++x) {
            const unsigned b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            out[y * 640 + x] = static_cast<uint16_t>(rgb565 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                                            : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        }
    }
    return out;
}

// The frame's tint, red at level 15 of 31, by the per-channel rule
// floor((c * 15 + d * 16) / 32).
inline uint16_t Tinted(uint16_t d, bool rgb565) {
    const unsigned redShift = rgb565 ? 11 : 10, greenMask = rgb565 ? 63 : 31;
    const unsigned r = (d >> redShift) & 31, g = (d >> 5) & greenMask, b = d & 31;
    const unsigned tr = (31 * 15 + r * 16) / 32, tg = (g * 16) / 32, tb = (b * 16) / 32;
    return static_cast<uint16_t>((tr << redShift) | (tg << 5) | tb);
}

// The tinted RGB565 frame (the read-out aside) as 0xRRGGBB, each channel
// widened by repeating its top bits.
inline std::vector<uint32_t> TintedFrameRgb(const std::string& dibPath) {
    std::vector<uint16_t> frame = PictureIn16Bits(dibPath, true);
    std::vector<uint32_t> rgb(frame.size());
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint16_t p = Tinted(frame[i], true);
        const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        rgb[i] = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
    return rgb;
}

} // namespace e2e
