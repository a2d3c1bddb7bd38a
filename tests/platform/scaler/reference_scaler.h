// A plain scaler for the tests, one window pixel at a time and written from
// the rule rather than from the fast code: the frame fits the window with its
// aspect kept, centred; a window pixel takes each frame pixel it overlaps in
// proportion to the overlap (quantised to 1/64, rounded half up), first
// along the row, then down the column, each channel rounded down after
// +32/64; 5- and 6-bit channels are widened by repeating their top bits, and
// 8-bit results to 10-bit channels the same way.
// A window smaller than the frame takes the frame pixel under its centre.
#pragma once

#include <cstdint>
#include <vector>

namespace reference {

struct Format {
    int bytesPerPixel;                   // 4, or 2 for RGB565/RGB555
    bool rgb565;                         // for 2 bytes per pixel
    int redShift, greenShift, blueShift; // for 4 bytes per pixel
    uint32_t fill;                       // the bits outside the channels, for 4
    int channelBits = 8;                 // 8 or 10, for 4 bytes per pixel
};

// The whole window, row by row, each pixel as its raw value.
std::vector<uint32_t> Scale(const std::vector<uint16_t>& frame, int frameWidth, int frameHeight, bool frameRgb565,
                            int windowWidth, int windowHeight, const Format& format);

} // namespace reference
