/*
 * Runs a private Xvfb server for the end-to-end tests and reads it through one Xlib connection
 * that every query method uses. Start records the shape, checks that xwd exists, starts the server
 * and connects. Whole-screen images go through the screenshot helper by display name. Pixels and
 * areas are read with XGetImage and turned into 0xRRGGBB, either through the visual's masks or
 * through the default colour map. StopServer, ContinueServer and KillServer signal the server
 * process, and the stopped flag lets the destructor resume a stopped server before it closes the
 * connection.
 */
#include "tests/e2e/x_inspect.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <signal.h>

#include <algorithm>
#include <map>

#include "tests/support/child_process.h"
#include "tests/support/screenshot.h"
#include "tests/support/x_windows.h"

namespace e2e {

namespace {

// Installed as the Xlib error handler: returning 0 lets a failed request pass quietly, where
// Xlib's default handler would end the test process when a window vanishes mid-query.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

bool XServer::Start(const testing_support::ScreenShape& shape) {
    shape_ = shape;
    if (!testing_support::ProgramExists("xwd")) { // every screenshot needs it
        failure_ = "xwd is not installed (Debian package x11-apps)";
        return false;
    }
    if (!server_.Start(shape)) {
        failure_ = server_.failure();
        return false;
    }
    display_ = XOpenDisplay(server_.display().c_str());
    if (!display_) failure_ = "no connection to the server on " + server_.display();
    // Windows of the program come and go while the tests look at them.
    XSetErrorHandler(IgnoreErrors);
    return display_ != nullptr;
}

XServer::~XServer() {
    ContinueServer(); // closing the connection waits on the server
    if (display_) XCloseDisplay(display_);
}

void XServer::StopServer() {
    XSync(display_, False); // nothing of ours left on its way
    // SIGSTOP freezes the server process, so until ContinueServer sends SIGCONT any request on
    // display_ that waits for a reply would hang.
    server_.Signal(SIGSTOP);
    stopped_ = true;
}

void XServer::ContinueServer() {
    // Signals only after StopServer, so a second call, or the destructor's call without a stop,
    // sends nothing.
    if (stopped_) server_.Signal(SIGCONT);
    stopped_ = false;
}

void XServer::KillServer() {
    if (display_) XCloseDisplay(display_);
    // Cleared so the destructor does not close the same connection a second time.
    display_ = nullptr;
    server_.Signal(SIGKILL);
}

std::vector<uint16_t> XServer::Screenshot() const {
    testing_support::Screenshot shot;
    // The size is fixed at 640x480 whatever shape_ holds, so any other screen size gives an empty
    // vector.
    if (!shot.Take(Name()) || shot.width != 640 || shot.height != 480) return {};
    return shot.Words16();
}

int XServer::CentreWord() const {
    const std::vector<uint16_t> screen = Screenshot();
    // The middle of a 640x480 screen is row 240, column 320, which is index 240*640+320 = 153920.
    return screen.empty() ? -1 : screen[240 * 640 + 320];
}

std::vector<uint32_t> XServer::Shot() const {
    testing_support::Screenshot shot;
    // Unlike Screenshot, this checks the image against the size the server was started with.
    if (!shot.Take(Name()) || int(shot.width) != shape_.width || int(shot.height) != shape_.height) return {};
    return shot.Rgb();
}

uint32_t XServer::PixelAt(int x, int y) const {
    // One pixel, polled often: straight from the server rather than
    // through a whole screenshot.
    const std::vector<uint32_t> pixel = Area(Rect{x, y, 1, 1});
    // A failed read and a black pixel both give 0.
    return pixel.empty() ? 0 : pixel[0];
}

std::vector<uint32_t> XServer::Area(const Rect& rect) const {
    std::vector<uint32_t> rgb;
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), rect.x, rect.y, rect.width, rect.height, AllPlanes, ZPixmap);
    // XGetImage gives null, for example, when the rectangle reaches outside the root window.
    if (!image) return rgb;
    rgb.reserve(static_cast<size_t>(rect.width) * rect.height);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
    const Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
    // On a true-colour visual each pixel value is split by the visual's red, green and blue masks.
    if (visual->c_class == TrueColor) {
        for (uint32_t& pixel : rgb)
            pixel = testing_support::PixelToRgb(pixel, static_cast<uint32_t>(visual->red_mask),
                                                static_cast<uint32_t>(visual->green_mask),
                                                static_cast<uint32_t>(visual->blue_mask));
    } else {
        // Each index once, through the map the screen shows it with.
        std::map<uint32_t, uint32_t> colourOf;
        // The map removes duplicate pixel values, so XQueryColors receives each index once; a 2x2
        // area of one colour makes a single entry.
        for (uint32_t pixel : rgb) colourOf[pixel] = 0;
        std::vector<XColor> colours;
        for (const auto& entry : colourOf) colours.push_back(XColor{entry.first, 0, 0, 0, 0, 0});
        XQueryColors(display_, DefaultColormap(display_, DefaultScreen(display_)), colours.data(),
                     static_cast<int>(colours.size()));
        for (const XColor& c : colours)
            colourOf[static_cast<uint32_t>(c.pixel)] = (c.red >> 8) << 16 | (c.green >> 8) << 8 | c.blue >> 8;
        for (uint32_t& pixel : rgb) pixel = colourOf[pixel];
    }
    // Freed only after every pixel has been copied into rgb.
    XDestroyImage(image);
    return rgb;
}

Window XServer::FindWindowByClass(const std::string& className) const {
    return testing_support::FindWindowByClass(display_, className);
}

Window XServer::FindWindowByName(const std::string& name) const {
    return testing_support::FindWindowByName(display_, name);
}

Rect XServer::Placement(Window window) const {
    XWindowAttributes attributes{};
    // A null, vanished or non-viewable window gives an all-zero Rect, which callers spot by its
    // zero width.
    if (!window || !XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    Rect rect;
    Window child = 0;
    // Translating the window's origin to the root window gives screen coordinates even for nested
    // windows.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &rect.x, &rect.y, &child);
    rect.width = attributes.width;
    rect.height = attributes.height;
    return rect;
}

std::vector<Rect> XServer::Covering(Window window) const {
    std::vector<Rect> above;
    const Window top = testing_support::TopLevelOf(display_, window);
    if (!top) return above;
    const std::vector<Window> stack = testing_support::TopLevelWindows(display_);
    // Bottom to top: everything after our window is above it.
    for (auto it = std::find(stack.begin(), stack.end(), top); it != stack.end(); ++it) {
        if (*it == top) continue;
        const Rect rect = Placement(*it);
        // A zero width marks a window that Placement rejected as unmapped or gone.
        if (rect.width > 0) above.push_back(rect);
    }
    return above;
}

bool XServer::Iconic(Window window) const {
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(display_, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        // Xlib returns format-32 property items as longs, hence the long cast even where long is
        // 64 bits.
        iconic = format == 32 && count >= 1 && reinterpret_cast<const long*>(data)[0] == IconicState;
        XFree(data);
    }
    return iconic;
}

int XServer::ProcessOf(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int pid = 0;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        // Exactly one 32-bit item is accepted; anything else leaves pid at 0.
        if (format == 32 && count == 1) pid = static_cast<int>(*reinterpret_cast<const long*>(data));
        XFree(data);
    }
    return pid;
}

void XServer::RequestClose(Window window) const { testing_support::RequestClose(display_, window); }

void XServer::MovePointer(int x, int y) const {
    // With no source window and the root as destination, x and y are absolute screen coordinates.
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    // The sync makes the warp take effect before the test goes on.
    XSync(display_, False);
}

void XServer::Pointer(int* x, int* y) const {
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    // Only the root-relative position is written to x and y; the child and mask results are
    // discarded.
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, x, y, &wx, &wy, &mask);
}

bool XServer::CursorHidden() const {
    XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
    if (!cursor) return false;
    bool hidden = true;
    // A cursor counts as hidden when every ARGB pixel has a zero alpha byte; the loop stops at the
    // first visible pixel, and a 0x0 cursor counts as hidden.
    for (int i = 0; i < cursor->width * cursor->height && hidden; ++i) hidden = (cursor->pixels[i] >> 24) == 0;
    XFree(cursor);
    return hidden;
}

} // namespace e2e
