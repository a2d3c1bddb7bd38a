/*
 * Checks that ColorToPixel reads a 0x00RRGGBB colour, ignores its top byte and truncates each
 * channel into RGB565 when the global g_b565 is 1, otherwise into RGB555.
 */
#include <gtest/gtest.h>

#include "pixels/pixel_format.h"

namespace {

struct ConversionCase {
    DWORD color;
    WORD rgb565, rgb555;
};

TEST(ColorToPixel, TruncatesEachChannelInBothLayouts) {
    // Take 0x000909FF as an example: red and green are 0x09 and blue is 0xFF, which gives 1<<11 |
    // 2<<5 | 0x1F = 0x085F in RGB565 and 1<<10 | 1<<5 | 0x1F = 0x043F in RGB555.
    const ConversionCase cases[] = {
        {0x00FFFFFF, 0xFFFF, 0x7FFF}, {0x000909FF, 0x085F, 0x043F}, {0x7DFF0000, 0xF800, 0x7C00},
        {0x12345678, 0x32AF, 0x194F}, {0x00080408, 0x0821, 0x0401}, {0x00070307, 0x0000, 0x0000},
        {0xFF000000, 0x0000, 0x0000}, {0x00FF0000, 0xF800, 0x7C00}, {0xFFFFFFFF, 0xFFFF, 0x7FFF},
    };
    for (const auto& c : cases) {
        g_b565 = 1;
        EXPECT_EQ(ColorToPixel(c.color), c.rgb565) << std::hex << c.color;
        g_b565 = 0;
        EXPECT_EQ(ColorToPixel(c.color), c.rgb555) << std::hex << c.color;
    }
}

TEST(ColorToPixel, ReadsTheLayoutFlagAtEveryCall) {
    for (WORD flag : {0, 2, 0xFFFF}) {
        g_b565 = flag;
        EXPECT_EQ(ColorToPixel(0x00FFFFFF), 0x7FFF) << flag;
    }
}

} // namespace
