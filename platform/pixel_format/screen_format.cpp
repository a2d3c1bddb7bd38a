/*
 * Decides whether frames can be shown in a window's pixel format and, if so, how the scaler must
 * write it. OutputFormatFor tries the frame's own 16-bit layouts first (through
 * StoresFrameLayout), then 32-bit words with 8- or 10-bit channels. When neither fits,
 * DescribeScreenFormat supplies the refusal text.
 */
#include "platform/pixel_format/screen_format.h"

#include <cstdio>

namespace platform {

namespace {

// Where a channel of `bits` bits starts in the mask; -1 when the mask is
// not exactly that many bits in a row.
int ShiftOf(uint32_t mask, int bits) {
    // A zero mask would make the bit search below loop forever, so it is refused first.
    if (!mask) return -1;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    // Example: mask 0xFF0000 with 8 bits gives shift 16, and 0xFF matches the run. Mask 0x3FF00000
    // fails for 8 bits and gives 20 for 10.
    const uint64_t run = (uint64_t{1} << bits) - 1;
    return (uint64_t{mask} >> shift) == run ? shift : -1;
}

} // namespace

bool StoresFrameLayout(const ScreenFormat& f, bool rgb565) {
    const ScreenFormat& frame = FrameLayout(rgb565);
    return f.trueColour && f.bitsPerPixel == 16 && f.redMask == frame.redMask && f.greenMask == frame.greenMask &&
           f.blueMask == frame.blueMask;
}

bool OutputFormatFor(const ScreenFormat& f, scaler::OutputFormat* out, std::string* whyNot) {
    *out = scaler::OutputFormat{};
    // Only masks and bits per pixel are compared, so the depth does not matter. RGB565 is tried
    // before RGB555.
    if (StoresFrameLayout(f, true) || StoresFrameLayout(f, false)) {
        out->kind =
            StoresFrameLayout(f, true) ? scaler::OutputFormat::Kind::Rgb565 : scaler::OutputFormat::Kind::Rgb555;
        return true;
    }
    if (f.trueColour && f.bitsPerPixel == 32) {
        for (int bits : {8, 10}) {
            const int r = ShiftOf(f.redMask, bits), g = ShiftOf(f.greenMask, bits), b = ShiftOf(f.blueMask, bits);
            // 8-bit channels must start on a byte boundary; 10-bit ones may sit anywhere.
            if (r < 0 || g < 0 || b < 0 || (bits == 8 && (r % 8 || g % 8 || b % 8))) continue;
            out->kind = bits == 8 ? scaler::OutputFormat::Kind::Word32 : scaler::OutputFormat::Kind::Word30;
            out->redShift = r;
            out->greenShift = g;
            out->blueShift = b;
            out->fill = f.alphaMask;
            return true;
        }
    }
    if (whyNot)
        *whyNot = DescribeScreenFormat(f) +
                  "; frames are shown on true colour of 15 or 16 bits per pixel, or 32 bits with 8- or 10-bit "
                  "channels";
    return false;
}

std::string DescribeScreenFormat(const ScreenFormat& f) {
    // Zero bits per pixel marks a format that was never read.
    if (f.bitsPerPixel == 0) return "a pixel format that could not be read";
    std::string text = std::to_string(f.depth) + "-bit ";
    if (!f.trueColour) return text + "indexed colour (" + std::to_string(f.bitsPerPixel) + " bits per pixel)";
    char masks[64];
    std::snprintf(masks, sizeof masks, "red %#x, green %#x, blue %#x", f.redMask, f.greenMask, f.blueMask);
    return text + "true colour, " + std::to_string(f.bitsPerPixel) + " bits per pixel (" + masks + ")";
}

} // namespace platform
