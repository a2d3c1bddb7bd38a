/*
 * Builds the picture the fast scaler must match, one window pixel at a time in integer arithmetic.
 * Scale fills the window with black, then fits and centres the frame rectangle. For each rectangle
 * pixel, Sample gives the first frame pixel and the 1/64 share of the next, along each axis. Widen
 * turns the 16-bit source pixels into 8-bit channels, Mix blends them along the row and then down
 * the column, and Store packs the result into the output format.
 */
#include "tests/platform/scaler/reference_scaler.h"

#include <algorithm>

namespace reference {

namespace {

struct Rgb {
    int c[3]; // red, green, blue, 0..255
};

// A 5-bit 31 becomes 248|7 = 255 and 16 becomes 128|4 = 132, so the ends map exactly to 0 and 255.
Rgb Widen(uint16_t p, bool rgb565) {
    const int r = rgb565 ? (p >> 11) & 31 : (p >> 10) & 31;
    const int g = rgb565 ? (p >> 5) & 63 : (p >> 5) & 31;
    const int b = p & 31;
    Rgb out;
    out.c[0] = (r << 3) | (r >> 2);
    out.c[1] = rgb565 ? (g << 2) | (g >> 4) : (g << 3) | (g >> 2);
    out.c[2] = (b << 3) | (b >> 2);
    return out;
}

Rgb Mix(const Rgb& a, const Rgb& b, int share) {
    Rgb out;
    // share runs from 0 to 64. For 0 and 255 at share 32: (8160 + 32) / 64 = 128.
    for (int i = 0; i < 3; ++i) out.c[i] = (a.c[i] * (64 - share) + b.c[i] * share + 32) / 64;
    return out;
}

// Where window pixel x (of `out`) starts in the frame (of `in` pixels), and
// the 1/64 share of the next frame pixel in it.
void Sample(int x, int in, int out, int* first, int* share) {
    // Shrinking 640 to 320 with x = 0 gives 640 / 640, which is frame pixel 1, with no blend.
    if (out < in) {
        // The centre x + 1/2 lies in frame pixel floor((x + 1/2) * in / out).
        *first = static_cast<int>((2 * int64_t(x) + 1) * in / (2 * int64_t(out)));
        *share = 0;
        return;
    }
    // In 1/out frame pixels the window pixel is [x*in, x*in + in).
    const int64_t start = int64_t(x) * in, end = start + in;
    *first = static_cast<int>(start / out);
    // Growing 640 to 1024 with x = 1 gives start 640, end 1280, first 0 and over 256. share is
    // then (32768 + 640) / 1280 = 26, which is 25.6 rounded. Equal sizes give over 0, a plain
    // copy.
    const int64_t over = std::max<int64_t>(0, end - int64_t(*first + 1) * out);
    *share = static_cast<int>((over * 64 * 2 + in) / (2 * int64_t(in))); // over/in in 1/64, half up
}

uint32_t Store(const Rgb& p, const Format& f) {
    if (f.bytesPerPixel == 2) {
        if (f.rgb565) return uint32_t((p.c[0] >> 3) << 11 | (p.c[1] >> 2) << 5 | (p.c[2] >> 3));
        return uint32_t((p.c[0] >> 3) << 10 | (p.c[1] >> 3) << 5 | (p.c[2] >> 3));
    }
    auto channel = [&](int c) { return uint32_t(f.channelBits == 10 ? (c << 2) | (c >> 6) : c); };
    return channel(p.c[0]) << f.redShift | channel(p.c[1]) << f.greenShift | channel(p.c[2]) << f.blueShift | f.fill;
}

} // namespace

std::vector<uint32_t> Scale(const std::vector<uint16_t>& frame, int frameWidth, int frameHeight, bool frameRgb565,
                            int windowWidth, int windowHeight, const Format& format) {
    // In 4-byte formats black still carries the fill bits.
    const uint32_t black = format.bytesPerPixel == 4 ? format.fill : 0;
    std::vector<uint32_t> window(size_t(windowWidth) * windowHeight, black);
    const int64_t byHeight = int64_t(windowHeight) * frameWidth / frameHeight;
    const int64_t byWidth = int64_t(windowWidth) * frameHeight / frameWidth;
    // For 1920x1080 from 640x480 both candidates are 1440, so the rectangle is 1440x1080 at left
    // 240. The max with 1 keeps at least one pixel when the division gives 0.
    const int width = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(windowWidth, byHeight)));
    const int height = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(windowHeight, byWidth)));
    const int left = (windowWidth - width) / 2, top = (windowHeight - height) / 2;
    auto at = [&](int x, int y) { return Widen(frame[size_t(y) * frameWidth + x], frameRgb565); };
    for (int y = 0; y < height; ++y) {
        int row, down;
        Sample(y, frameHeight, height, &row, &down);
        for (int x = 0; x < width; ++x) {
            int column, across;
            Sample(x, frameWidth, width, &column, &across);
            // The clamp keeps the neighbour column inside the row at the frame's right edge.
            const int nextColumn = std::min(column + 1, frameWidth - 1);
            const Rgb upper = Mix(at(column, row), at(nextColumn, row), across);
            Rgb p = upper;
            // row + 1 is read only when down > 0. On the last window row, end equals frameHeight *
            // height, so down is 0 whenever row is the last frame row.
            if (down > 0) p = Mix(upper, Mix(at(column, row + 1), at(nextColumn, row + 1), across), down);
            window[size_t(top + y) * windowWidth + left + x] = Store(p, format);
        }
    }
    return window;
}

} // namespace reference
