// A screenshot of a whole X screen, taken with xwd (or of a Wayland
// compositor's output, taken with grim). The pixel size, row
// length, byte order and channel masks come from xwd's header, never from
// assumptions: on a 16-bit screen the raw values are the screen's own words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A true-colour pixel as 0xRRGGBB under these channel masks, each channel
// widened to 8 bits by repeating its top bits.
uint32_t PixelToRgb(uint32_t pixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

class Screenshot {
public:
    // Takes it on the X display (":N"), of the whole screen or of one window
    // (its id, as xwd -id takes it); false with failure() set when xwd is
    // missing, failed, or wrote something that is not a whole picture.
    bool Take(const std::string& display, const std::string& window = "");
    // Takes a Wayland compositor's output with grim (PPM: 0xRRGGBB values),
    // the client environment (XDG_RUNTIME_DIR, WAYLAND_DISPLAY) given.
    bool TakeWayland(const std::vector<std::string>& clientEnv);
    // Reads a PPM file (QEMU's screendump of an emulated display).
    bool Load(const std::string& ppmFile);
    const std::string& failure() const { return failure_; }

    // The raw pixel value at (x, y), in the screen's own layout.
    uint32_t Raw(int x, int y) const;
    // Every pixel row by row as 16-bit words; empty unless the screen has
    // 16 bits a pixel.
    std::vector<uint16_t> Words16() const;
    // Every pixel row by row as 0xRRGGBB; empty unless the screen is true
    // colour.
    std::vector<uint32_t> Rgb() const;

    uint32_t width = 0, height = 0, bitsPerPixel = 0, bytesPerLine = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    bool lsbFirst = true;

private:
    // The 8-bit PPM picture in data_.
    bool ReadPpm(const char* source);
    std::string data_;
    size_t offset_ = 0; // where the pixel rows start
    std::string failure_;
};

} // namespace testing_support
