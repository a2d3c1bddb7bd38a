// The real program on a screen larger than its frame, under a window
// manager: the frame scaled to fit, every screen pixel as the reference
// scaler makes it from the expected 16-bit frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/expected_frame.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/read_out.h"
#include "tests/present/reference_scaler.h"
#include "tests/support/needs.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait_until.h"

namespace {

using e2e::kBinDir;
const std::string kPicture = QUORVEL_BACK_DIB;
constexpr int kFrameW = 640, kFrameH = 480;

int LowestBit(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

struct Comparison {
    std::string number; // the read-out as read off the screen
    int wrong = -1;     // screen pixels unlike the reference's
    std::string firstWrong;
};

// Reads the read-out off the screen, builds the frame that shows it, scales
// that with the reference and compares every screen pixel.
Comparison Compare(const testing_support::Screenshot& shot, const std::vector<BYTE>& em) {
    Comparison result;
    const reference::Format format{4, false, LowestBit(shot.redMask), LowestBit(shot.greenMask),
                                   LowestBit(shot.blueMask), 0};
    const uint32_t used = shot.redMask | shot.greenMask | shot.blueMask;
    const int screenW = static_cast<int>(shot.width), screenH = static_cast<int>(shot.height);
    // Where the frame sits: the largest 4:3 rectangle, centred.
    const int width = std::min(screenW, screenH * kFrameW / kFrameH);
    const int height = std::min(screenH, screenW * kFrameH / kFrameW);
    const int left = (screenW - width) / 2, top = (screenH - height) / 2;
    // A frame pixel's centre lies in a screen pixel that it covers at least
    // half of along each axis, so white text there reads bright in red and
    // green, while its blue outline and the red-tinted picture do not.
    auto white = [&](int x, int y) {
        const uint32_t p = shot.Raw(left + (2 * x + 1) * width / (2 * kFrameW), top + (2 * y + 1) * height / (2 * kFrameH));
        return ((p & shot.redMask) >> LowestBit(shot.redMask)) > 128 &&
               ((p & shot.greenMask) >> LowestBit(shot.greenMask)) > 128;
    };
    result.number = e2e::ReadNumber(white, em);
    if (result.number.empty()) return result;
    const std::vector<WORD> frame = e2e::ExpectedFrame(kPicture, em, true, std::stol(result.number));
    const std::vector<uint16_t> words(frame.begin(), frame.end());
    const std::vector<uint32_t> want =
        reference::Scale(words, kFrameW, kFrameH, true, screenW, screenH, format);
    result.wrong = 0;
    for (int y = 0; y < screenH; ++y) {
        for (int x = 0; x < screenW; ++x) {
            const uint32_t got = shot.Raw(x, y) & used, expected = want[size_t(y) * screenW + x] & used;
            if (got != expected && result.wrong++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text, "screen pixel (%d, %d): %06x instead of %06x", x, y, got, expected);
                result.firstWrong = text;
            }
        }
    }
    return result;
}

using ScaledScreenTest = e2e::ProgramTest;

TEST_F(ScaledScreenTest, TheFrameFillsA1024x768ScreenUnderAWindowManagerPixelForPixel) {
    QUORVEL_NEED_PROGRAM("xwd");
    e2e::XServer x;
    QUORVEL_START_X(x, {1024, 768, 24, true});
    const std::vector<BYTE> em = e2e::ReadFile(kBinDir + "/Em.T");
    ASSERT_EQ(em.size(), 1152u);
    ASSERT_FALSE(e2e::PictureIn16Bits(kPicture, true).empty());
    auto program = Start(x);
    // Until the screen shows a whole frame as it should: the window manager
    // sizes the window some time after it appears.
    Comparison last;
    testing_support::WaitUntil([&] {
        testing_support::Screenshot shot;
        if (!program->Running() || !x.FindWindowByClass("QV") || !shot.Take(x.Name())) return !program->Running();
        EXPECT_EQ(shot.width, 1024u);
        EXPECT_EQ(shot.height, 768u);
        if (shot.width != 1024u || shot.height != 768u) return true;
        last = Compare(shot, em);
        return last.wrong == 0;
    }, testing_support::kHangGuardMs, 50);
    ASSERT_FALSE(last.number.empty()) << "no read-out on the screen; " << program->ErrorOutput();
    EXPECT_EQ(last.wrong, 0) << last.firstWrong << " (the read-out showed " << last.number << ")";
    std::printf("the read-out showed %s frames per second on a 1024x768x24 screen\n", last.number.c_str());
}

} // namespace
