// The X server's ceiling for showing the program's frames: what a client
// that does nothing but present reaches on the same server. Two MIT-SHM
// images of the frame's rectangle (the whole 640x480 screen, or the largest
// 4:3 rectangle centred on any other) in the screen's own format; each is
// written once per frame (one memcpy from a private buffer of its size) and
// put again as soon as the server has said it finished copying its last put,
// into a window that covers the screen and that nothing covers. Puts the
// server finished per second, over a set time after a short warm-up, is the
// ceiling that scripts/bench.sh --ceiling sets the program's rate against;
// the process's CPU time per put beside it.
// With --same-work it first does the work of the program's frame before each
// image is written: the background's copy into a 640x480 16-bit work buffer
// and one read-modify-write pass over that buffer (a half-strength blend
// with a colour, as the translucent fill is), so that its rate is what the
// server allows a client that composes as the program does.
//   quorvel_bare_presenter [--seconds S] [--display NAME] [--same-work]
// Prints one JSON object on a line; exits 1 with the reason on stderr when
// it cannot measure (no display, no MIT-SHM, the window covered).
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "bench/bare/covering_window.h"
#include "bench/bare/frame_work.h"
#include "bench/bare/shared_image.h"

namespace {

constexpr double kWarmUpSeconds = 0.3;
constexpr int kAnswerGuardMs = 5000; // the server is gone or wedged past this

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double NowSeconds() { return Seconds(CLOCK_MONOTONIC); }

int Fail(const std::string& why) {
    std::fprintf(stderr, "quorvel_bare_presenter: %s\n", why.c_str());
    return 1;
}

struct Rect {
    int x, y, width, height;
};

// The largest 4:3 rectangle that fits the screen, centred: where the program
// shows its 640x480 frame.
Rect FrameRect(int screenWidth, int screenHeight) {
    const int width = std::min(screenWidth, screenHeight * 4 / 3);
    const int height = std::min(screenHeight, screenWidth * 3 / 4);
    return Rect{(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

struct Options {
    double seconds = 3.0;
    const char* display = nullptr;
    bool sameWork = false;
};

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            char* end = nullptr;
            options->seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(options->seconds > 0)) return false;
        } else if (std::strcmp(argv[i], "--display") == 0 && hasValue) {
            options->display = argv[++i];
        } else if (std::strcmp(argv[i], "--same-work") == 0) {
            options->sameWork = true;
        } else {
            return false;
        }
    }
    return true;
}

struct Connection {
    Display* display;
    explicit Connection(const char* name) : display(XOpenDisplay(name)) {}
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

// Waits for the server's next event: false when none came within the guard.
bool NextEvent(Display* display, XEvent* event) {
    while (XPending(display) == 0) {
        pollfd ready{ConnectionNumber(display), POLLIN, 0};
        if (poll(&ready, 1, kAnswerGuardMs) <= 0) return false;
    }
    XNextEvent(display, event);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: quorvel_bare_presenter [--seconds S (> 0)] [--display NAME] [--same-work]\n");
        return 2;
    }
    Connection connection(options.display);
    Display* display = connection.display;
    if (!display) return Fail(std::string("cannot open display ") + XDisplayName(options.display));
    if (!XShmQueryExtension(display)) return Fail("the X server has no MIT-SHM");
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen), screenHeight = DisplayHeight(display, screen);
    const Rect rect = FrameRect(screenWidth, screenHeight);

    bare::CoveringWindow window(display);
    if (!window.Show(kAnswerGuardMs)) return Fail(window.failure());
    GC gc = XCreateGC(display, window.id(), 0, nullptr);

    bare::SharedImage images[2];
    for (bare::SharedImage& image : images)
        if (!bare::MakeSharedImage(display, rect.width, rect.height, &image))
            return Fail("the X server refused a shared-memory image");
    // What each frame copies in: any pattern will do, the copy costs the same.
    const size_t bytes = images[0].bytes();
    const int bitsPerPixel = images[0].image->bits_per_pixel;
    std::unique_ptr<uint8_t[]> frame(new uint8_t[bytes]);
    for (size_t i = 0; i < bytes; ++i) frame[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    const int completion = XShmGetEventBase(display) + ShmCompletion;

    bare::FrameWork frameWork; // the program's own frame, for --same-work

    auto put = [&](bare::SharedImage& image) {
        if (options.sameWork) frameWork.Compose();
        std::memcpy(image.pixels(), frame.get(), bytes);
        XShmPutImage(display, window.id(), gc, image.image, 0, 0, rect.x, rect.y, static_cast<unsigned>(rect.width),
                     static_cast<unsigned>(rect.height), True);
        XFlush(display);
        image.onItsWay = true;
    };

    const double timedFrom = NowSeconds() + kWarmUpSeconds;
    double first = 0, last = 0, cpuFirst = 0, cpuLast = 0;
    long long puts = -1;   // finished puts after the first timed one
    long long allPuts = 0; // warm-up included, for the server's CPU time per put
    for (bare::SharedImage& image : images) put(image);
    std::string failure;
    while (failure.empty()) {
        XEvent event;
        if (!NextEvent(display, &event)) {
            failure = "the X server stopped answering";
            break;
        }
        window.Note(event);
        if (!window.Uncovered()) {
            failure = "something covered the window during the run";
            break;
        }
        if (event.type != completion) continue;
        const ShmSeg segment = reinterpret_cast<const XShmCompletionEvent&>(event).shmseg;
        bare::SharedImage* done = nullptr;
        for (bare::SharedImage& image : images)
            if (image.info.shmseg == segment && image.onItsWay) done = &image;
        if (!done) continue;
        done->onItsWay = false;
        ++allPuts;
        const double now = NowSeconds();
        if (now >= timedFrom) {
            if (puts < 0) {
                first = now;
                cpuFirst = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            }
            ++puts;
            last = now;
            if (last - first >= options.seconds) {
                cpuLast = Seconds(CLOCK_PROCESS_CPUTIME_ID); // a system call: not at every put
                break;
            }
        }
        put(*done);
    }

    XSync(display, False);
    for (bare::SharedImage& image : images) bare::DropSharedImage(display, &image);
    XFreeGC(display, gc);
    if (!failure.empty()) return Fail(failure);
    std::printf(
        "{\"screen\": \"%dx%dx%d\", \"rect\": \"%dx%d+%d+%d\", \"bits_per_pixel\": %d, \"same_work\": %s, "
        "\"seconds\": %.3f, "
        "\"puts\": %lld, \"puts_per_second\": %.1f, \"cpu_us_per_put\": %.1f, \"all_puts\": %lld}\n",
        screenWidth, screenHeight, DefaultDepth(display, screen), rect.width, rect.height, rect.x, rect.y, bitsPerPixel,
        options.sameWork ? "true" : "false", last - first, puts, puts / (last - first),
        (cpuLast - cpuFirst) * 1e6 / double(puts), allPuts);
    return 0;
}
