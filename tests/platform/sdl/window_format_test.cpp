// Which of SDL's window formats the scaler writes, and how: 16-bit frames
// as they are, 32-bit words with 8- or 10-bit channels at their shifts (the
// unused bits filled as the format wants), anything else refused.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/pixel_format/screen_format.h"
#include "platform/sdl/window_format.h"

namespace {

using scaler::OutputFormat;

// Each row gives one SDL window format and what the scaler should make of it: whether it is
// written at all and, for a writable format, the output kind, the channel shifts and the fill for
// the bits the channels leave unused.
struct FormatCase {
    Uint32 sdl;
    bool writable;
    OutputFormat::Kind kind;
    // Each shift is the bit where a channel's lowest bit sits: RGB888 puts red at 16 (bits 16 to
    // 23), BGR888 puts red at 0, and ARGB2101010 gives 10-bit channels at 20, 10 and 0, with its
    // top two bits set by the fill 0xC0000000.
    int red, green, blue;
    uint32_t fill;
};

TEST(WindowFormat, SixteenBitAndByteChannelWindowsAreWrittenAndOthersRefused) {
    const FormatCase cases[] = {
        {SDL_PIXELFORMAT_RGB888, true, OutputFormat::Kind::Word32, 16, 8, 0, 0},
        {SDL_PIXELFORMAT_ARGB8888, true, OutputFormat::Kind::Word32, 16, 8, 0, 0xFF000000u},
        {SDL_PIXELFORMAT_BGR888, true, OutputFormat::Kind::Word32, 0, 8, 16, 0},
        {SDL_PIXELFORMAT_RGBA8888, true, OutputFormat::Kind::Word32, 24, 16, 8, 0xFFu},
        {SDL_PIXELFORMAT_RGB565, true, OutputFormat::Kind::Rgb565, 0, 0, 0, 0},
        {SDL_PIXELFORMAT_RGB555, true, OutputFormat::Kind::Rgb555, 0, 0, 0, 0},
        {SDL_PIXELFORMAT_INDEX8, false, OutputFormat::Kind::Word32, 0, 0, 0, 0},
        {SDL_PIXELFORMAT_RGB332, false, OutputFormat::Kind::Word32, 0, 0, 0, 0},
        {SDL_PIXELFORMAT_ARGB2101010, true, OutputFormat::Kind::Word30, 20, 10, 0, 0xC0000000u},
        {SDL_PIXELFORMAT_RGB444, false, OutputFormat::Kind::Word32, 0, 0, 0, 0},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.sdl));
        OutputFormat out;
        // The SDL value goes through ScreenFormatOfSdl first, so each row also checks that
        // translation; out is read only when the call reports the format writable.
        EXPECT_EQ(platform::OutputFormatFor(platform::ScreenFormatOfSdl(c.sdl), &out), c.writable);
        if (c.writable) {
            EXPECT_EQ(out.kind, c.kind);
            // The 16-bit kinds have no shifts or fill to check, because their frames are written
            // as they are.
            if (c.kind == OutputFormat::Kind::Word32 || c.kind == OutputFormat::Kind::Word30) {
                EXPECT_EQ(out.redShift, c.red);
                EXPECT_EQ(out.greenShift, c.green);
                EXPECT_EQ(out.blueShift, c.blue);
                EXPECT_EQ(out.fill, c.fill);
            }
        }
    }
}

} // namespace
