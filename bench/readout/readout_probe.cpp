// Reads the program's read-out off an X screen of any size and depth and
// prints the number, for measuring by hand (scripts/readout.sh): where the
// frame sits (the largest 4:3 rectangle, centred), each frame pixel sampled
// at its centre, and white text told by bright red, green and blue. With
// --wait-frame it instead returns once the screen's centre shows the frame's
// red tint (the window paints black until its first frame), polling one pixel
// so that the wait costs the server next to nothing.
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <vector>

#include "tests/support/expected_frame.h"
#include "tests/support/pixel_channels.h"
#include "tests/support/read_out.h"
#include "tests/support/screenshot.h"

namespace {

constexpr int kFrameW = 640, kFrameH = 480;

// The frame's translucent red leaves every pixel of it at least half red and
// at most half green and blue, whatever lies below. Black (the window before
// its first frame) and a window manager's grey or white (shown for a moment
// in a frame that grows before its window) are not the frame.
bool Tinted(unsigned long pixel, const XImage& image) {
    using testing_support::ChannelOf;
    const unsigned r = ChannelOf(pixel, image.red_mask), g = ChannelOf(pixel, image.green_mask),
                   b = ChannelOf(pixel, image.blue_mask);
    return r >= 0x78 && r > g && r > b;
}

int WaitForFrame(const char* name) {
    Display* display = XOpenDisplay(name);
    if (!display) return 1;
    const Window root = DefaultRootWindow(display);
    const int x = DisplayWidth(display, DefaultScreen(display)) / 2;
    const int y = DisplayHeight(display, DefaultScreen(display)) / 2;
    // A bound that only guards against a hang: 30 s of 1 ms polls.
    for (int i = 0; i < 30000; ++i) {
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        const bool tinted = image && Tinted(XGetPixel(image, 0, 0), *image);
        if (image) XDestroyImage(image);
        if (tinted) {
            XCloseDisplay(display);
            return 0;
        }
        usleep(1000);
    }
    XCloseDisplay(display);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--wait-frame") return WaitForFrame(argv[2]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: readout_probe :DISPLAY path/to/Em.T | --wait-frame :DISPLAY\n");
        return 2;
    }
    const std::vector<BYTE> em = e2e::ReadFile(argv[2]);
    testing_support::Screenshot shot;
    if (!shot.Take(argv[1])) {
        std::fprintf(stderr, "readout_probe: %s\n", shot.failure().c_str());
        return 1;
    }
    const int screenW = static_cast<int>(shot.width), screenH = static_cast<int>(shot.height);
    const int width = std::min(screenW, screenH * kFrameW / kFrameH);
    const int height = std::min(screenH, screenW * kFrameH / kFrameW);
    const int left = (screenW - width) / 2, top = (screenH - height) / 2;
    const std::string number = e2e::ReadNumber(
        [&](int x, int y) {
            const uint32_t p =
                shot.Raw(left + (2 * x + 1) * width / (2 * kFrameW), top + (2 * y + 1) * height / (2 * kFrameH));
            using testing_support::ChannelOf;
            return ChannelOf(p, shot.redMask) > 128 && ChannelOf(p, shot.greenMask) > 128 &&
                   ChannelOf(p, shot.blueMask) > 128;
        },
        em);
    if (number.empty()) {
        std::fprintf(stderr, "readout_probe: no read-out on %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", number.c_str());
    return 0;
}
