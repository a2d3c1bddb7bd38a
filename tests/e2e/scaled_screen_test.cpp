// The real program on a screen larger than its frame, under a window
// manager: the frame scaled to fit, every screen pixel as the reference
// scaler makes it from the expected 16-bit frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/expected_frame.h"
#include "tests/e2e/program_fixture.h"
#include "tests/present/reference_scaler.h"
#include "tests/support/monotonic_clock.h"

// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xutil.h>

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

// The root window as raw pixels with the masks that read them.
struct Shot {
    int width = 0, height = 0;
    unsigned long red = 0, green = 0, blue = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

bool TakeShot(Display* display, Shot* shot) {
    const int screen = DefaultScreen(display);
    shot->width = DisplayWidth(display, screen);
    shot->height = DisplayHeight(display, screen);
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, shot->width, shot->height, AllPlanes,
                              ZPixmap);
    if (!image) return false;
    shot->red = image->red_mask;
    shot->green = image->green_mask;
    shot->blue = image->blue_mask;
    shot->pixels.resize(size_t(shot->width) * shot->height);
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x)
            shot->pixels[size_t(y) * shot->width + x] = static_cast<uint32_t>(XGetPixel(image, x, y));
    XDestroyImage(image);
    return true;
}

struct Comparison {
    std::string number; // the read-out as read off the screen
    int wrong = -1;     // screen pixels unlike the reference's
    std::string firstWrong;
};

// Reads the read-out off the screen, builds the frame that shows it, scales
// that with the reference and compares every screen pixel.
Comparison Compare(const Shot& shot, const std::vector<BYTE>& em) {
    Comparison result;
    const reference::Format format{4, false, LowestBit(shot.red), LowestBit(shot.green), LowestBit(shot.blue), 0};
    const uint32_t used = static_cast<uint32_t>(shot.red | shot.green | shot.blue);
    // Where the frame sits: the largest 4:3 rectangle, centred.
    const int width = std::min(shot.width, shot.height * kFrameW / kFrameH);
    const int height = std::min(shot.height, shot.width * kFrameH / kFrameW);
    const int left = (shot.width - width) / 2, top = (shot.height - height) / 2;
    // A frame pixel's centre lies in a screen pixel that it covers at least
    // half of along each axis, so white text there reads bright in red and
    // green, while its blue outline and the red-tinted picture do not.
    auto white = [&](int x, int y) {
        const uint32_t p = shot.At(left + (2 * x + 1) * width / (2 * kFrameW), top + (2 * y + 1) * height / (2 * kFrameH));
        return ((p & shot.red) >> LowestBit(shot.red)) > 128 && ((p & shot.green) >> LowestBit(shot.green)) > 128;
    };
    result.number = e2e::ReadNumber(white, em);
    if (result.number.empty()) return result;
    const std::vector<WORD> frame = e2e::ExpectedFrame(kPicture, em, true, std::stol(result.number));
    const std::vector<uint16_t> words(frame.begin(), frame.end());
    const std::vector<uint32_t> want =
        reference::Scale(words, kFrameW, kFrameH, true, shot.width, shot.height, format);
    result.wrong = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t got = shot.At(x, y) & used, expected = want[size_t(y) * shot.width + x] & used;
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
    e2e::XServer x(testing_support::ScreenShape{1024, 768, 24, true});
    if (!x.Ready()) GTEST_SKIP() << "no Xvfb with openbox";
    const std::vector<BYTE> em = e2e::ReadFile(kBinDir + "/Em.T");
    ASSERT_EQ(em.size(), 1152u);
    ASSERT_FALSE(e2e::PictureIn16Bits(kPicture, true).empty());
    auto program = Start(x);
    // Until the screen shows a whole frame as it should (the window manager
    // sizes the window some time after it appears), within a bound that
    // only guards against a hang.
    Comparison last;
    const long long deadline = testing_support::NowMs() + 20000;
    while (testing_support::NowMs() < deadline && program->Running()) {
        Shot shot;
        if (x.FindWindowByClass("QV") && TakeShot(x.Connection(), &shot)) {
            ASSERT_EQ(shot.width, 1024);
            ASSERT_EQ(shot.height, 768);
            last = Compare(shot, em);
            if (last.wrong == 0) break;
        }
        usleep(50 * 1000);
    }
    ASSERT_FALSE(last.number.empty()) << "no read-out on the screen; " << program->ErrorOutput();
    EXPECT_EQ(last.wrong, 0) << last.firstWrong << " (the read-out showed " << last.number << ")";
    std::printf("the read-out showed %s frames per second on a 1024x768x24 screen\n", last.number.c_str());
}

} // namespace
