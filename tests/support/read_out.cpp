/*
 * Reads the digits after "FPS:" off a frame by matching each of up to ten cells against the font's
 * ten digit glyphs. Reading stops at the first cell that matches no digit.
 */
#include "tests/support/read_out.h"

namespace e2e {

std::string ReadNumber(const std::function<bool(int, int)>& white, const std::vector<uint8_t>& em) {
    std::string digits;
    // Each glyph record is 9 bytes, counted from character code 32, so the font must reach past
    // the end of '9'.
    if (em.size() < ('9' - 32 + 1) * 9u) return digits;
    for (int k = 0; k < 10; ++k) {
        // Cells are 7 pixels apart and start at x = 1, after the four characters of "FPS:", so the
        // first digit's cell begins at 1 + 7 * 4 = 29.
        const int left = 1 + 7 * (4 + k), top = 25;
        char found = 0;
        for (char d = '0'; d <= '9' && !found; ++d) {
            const uint8_t* record = em.data() + (d - 32) * 9;
            bool same = true;
            for (int bit = 0; bit < 72 && same; ++bit) {
                const bool ink = record[bit / 8] & (0x80 >> (bit % 8));
                // The 72 bits are read as 12 rows of 6 pixels, so bit 7 is the pixel at (left + 1,
                // top + 1).
                same = ink == white(left + bit % 6, top + bit / 6);
            }
            if (same) found = d;
        }
        if (!found) break;
        digits += found;
    }
    return digits;
}

std::string ReadNumber(const std::vector<uint16_t>& screen, const std::vector<uint8_t>& em, uint16_t white) {
    if (screen.size() < 640u * 480u) return {};
    return ReadNumber([&](int x, int y) { return screen[static_cast<size_t>(y) * 640 + x] == white; }, em);
}

} // namespace e2e
