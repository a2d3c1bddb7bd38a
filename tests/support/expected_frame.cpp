/*
 * Builds the frame the program should show, apart from its drawing path. The 24-bit bitmap is
 * packed into 16-bit words and each word is tinted. The read-out is then drawn over it with the
 * program's own text routines. Those routines read globals (the format flag and the font block),
 * so the globals are set before any drawing and the font block is freed afterwards.
 */
#include "tests/support/expected_frame.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "pixels/pixel_format.h"
#include "text/font.h"
#include "text/text.h"

namespace e2e {

std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

std::vector<WORD> PictureIn16Bits(const std::string& path, bool rgb565) {
    // A 640x480 24-bit bitmap stored bottom row first.
    const std::vector<BYTE> dib = ReadFile(path);
    std::vector<WORD> out;
    // The header is taken to be 40 bytes, and each row is 640 * 3 = 1920 bytes with no padding,
    // since 1920 is a multiple of 4.
    if (dib.size() < 40 + 1920 * 480) return out;
    out.resize(640 * 480);
    for (int y = 0; y < 480; ++y) {
        const BYTE* row = dib.data() + 40 + static_cast<size_t>(479 - y) * 1920;
        for (int x = 0; x < 640; ++x) {
            const unsigned b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            // Each channel keeps its top bits: pure red (255, 0, 0) gives 31 << 11 = 0xF800 in
            // RGB565 and 31 << 10 = 0x7C00 in RGB555.
            out[y * 640 + x] = static_cast<WORD>(rgb565 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                                        : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        }
    }
    return out;
}

WORD Tinted(WORD d, bool rgb565) {
    const unsigned redShift = rgb565 ? 11 : 10, greenMask = rgb565 ? 63 : 31;
    const unsigned r = (d >> redShift) & 31, g = (d >> 5) & greenMask, b = d & 31;
    // Red is pulled halfway toward 31 while green and blue are halved: red 0 becomes 465 / 32 =
    // 14, and full RGB565 green 63 becomes 1008 / 32 = 31.
    const unsigned tr = (31 * 15 + r * 16) / 32, tg = (g * 16) / 32, tb = (b * 16) / 32;
    return static_cast<WORD>((tr << redShift) | (tg << 5) | tb);
}

std::vector<WORD> ExpectedFrame(const std::string& picture, const std::vector<BYTE>& em, bool rgb565, LONG value) {
    std::vector<WORD> expected = PictureIn16Bits(picture, rgb565);
    if (expected.empty()) return expected;
    for (WORD& p : expected) p = Tinted(p, rgb565);
    g_b565 = rgb565 ? 1 : 0;
    SetupPixelMasks();
    g_pEmFont = AllocFontBlock(static_cast<DWORD>(em.size()));
    std::copy(em.begin(), em.end(), g_pEmFont);
    // The label is drawn in the outline colour at the eight positions around (1, 25), then in
    // white at (1, 25) itself, so the white glyphs end up edged on every side.
    const LONG outline[8][2] = {{0, 24}, {0, 25}, {0, 26}, {1, 24}, {1, 26}, {2, 24}, {2, 25}, {2, 26}};
    for (const auto& at : outline) DrawLabelNumber("FPS:", value, at[0], at[1], 0x0909FF, expected.data());
    DrawLabelNumber("FPS:", value, 1, 25, 0xFFFFFF, expected.data());
    FreeFontBlock(g_pEmFont);
    g_pEmFont = nullptr;
    return expected;
}

} // namespace e2e
