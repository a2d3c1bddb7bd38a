#include "tests/e2e/scaled_compare.h"

#include <algorithm>
#include <cstdio>

#include "tests/platform/scaler/reference_scaler.h"
#include "tests/support/expected_frame.h"
#include "tests/support/read_out.h"

namespace e2e {

namespace {

constexpr int kFrameW = 640, kFrameH = 480;
const std::string kPicture = QUORVEL_BACK_DIB;

int LowestBit(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int Bits(unsigned long mask) { return __builtin_popcountl(mask); }

} // namespace

Comparison CompareScaled(const testing_support::Screenshot& shot, const Rect& area, const std::vector<BYTE>& em,
                         bool from565) {
    Comparison result;
    const int channelBits = Bits(shot.redMask);
    // A 16-bit screen stores the frame's own layout: RGB565, or RGB555.
    const reference::Format format =
        shot.bitsPerPixel == 16 || from565
            ? reference::Format{2, from565 || shot.redMask == 0xF800, 0, 0, 0, 0}
            : reference::Format{
                  4, false,      LowestBit(shot.redMask), LowestBit(shot.greenMask), LowestBit(shot.blueMask),
                  0, channelBits};
    const uint32_t used = shot.redMask | shot.greenMask | shot.blueMask;
    // Where the frame sits: the largest 4:3 rectangle, centred in the area.
    const int width = std::min(area.width, area.height * kFrameW / kFrameH);
    const int height = std::min(area.height, area.width * kFrameH / kFrameW);
    const int left = area.x + (area.width - width) / 2, top = area.y + (area.height - height) / 2;
    // A frame pixel's centre lies in a screen pixel that it covers at least
    // half of along each axis, so white text there reads bright in red and
    // green, while its blue outline and the red-tinted picture do not.
    const uint32_t half = 1u << (channelBits - 1);
    auto white = [&](int x, int y) {
        const uint32_t p =
            shot.Raw(left + (2 * x + 1) * width / (2 * kFrameW), top + (2 * y + 1) * height / (2 * kFrameH));
        return ((p & shot.redMask) >> LowestBit(shot.redMask)) > half &&
               ((p & shot.greenMask) >> LowestBit(shot.greenMask)) > half;
    };
    result.number = ReadNumber(white, em);
    if (result.number.empty()) return result;
    const std::vector<WORD> frame = ExpectedFrame(kPicture, em, true, std::stol(result.number));
    const std::vector<uint16_t> words(frame.begin(), frame.end());
    const std::vector<uint32_t> want = reference::Scale(words, kFrameW, kFrameH, true, area.width, area.height, format);
    result.wrong = 0;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const uint32_t got = shot.Raw(area.x + x, area.y + y) & used;
            const uint32_t scaled = want[size_t(y) * area.width + x];
            const uint32_t expected =
                (from565 ? testing_support::PixelToRgb(scaled, 0xF800, 0x07E0, 0x001F) : scaled) & used;
            if (got != expected && result.wrong++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text, "screen pixel (%d, %d): %08x instead of %08x", area.x + x, area.y + y,
                              got, expected);
                result.firstWrong = text;
            }
        }
    }
    return result;
}

} // namespace e2e
