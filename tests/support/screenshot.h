// A screenshot of a whole X screen, taken with xwd. The pixel size, row
// length, byte order and channel masks come from xwd's header, never from
// assumptions: on a 16-bit screen the raw values are the screen's own words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class Screenshot {
public:
    // Takes it on the X display (":N"); false with failure() set when xwd is
    // missing, failed, or wrote something that is not a whole picture.
    bool Take(const std::string& display);
    const std::string& failure() const { return failure_; }

    // The raw pixel value at (x, y), in the screen's own layout.
    uint32_t Raw(int x, int y) const;
    // Every pixel row by row as 16-bit words; empty unless the screen has
    // 16 bits a pixel.
    std::vector<uint16_t> Words16() const;

    uint32_t width = 0, height = 0, bitsPerPixel = 0, bytesPerLine = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    bool lsbFirst = true;

private:
    std::string data_;
    size_t offset_ = 0; // where the pixel rows start
    std::string failure_;
};

} // namespace testing_support
