/*
 * Starts a private X server through server_, connects to it and reads back what the tests check.
 * Screenshots and single pixels come back as 0xRRGGBB; windows are found by walking the window
 * tree depth first; windows also report their on-screen rectangle, what stands above them, their
 * WM_STATE and their _NET_WM_PID; the pointer and cursor can be queried too. Start must succeed
 * before any other call, since every query goes through display_. After Start, X errors are
 * swallowed, so queries on vanished windows just yield zero or empty results.
 */
#include "tests/e2e/desktop_screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace e2e {

namespace {

// A channel of a true-colour pixel widened to 8 bits.
unsigned Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask would make the shift loop below run forever, so it is answered with 0 first.
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!(mask >> shift & 1)) ++shift;
    while (mask >> (shift + bits) & 1) ++bits;
    const unsigned value = static_cast<unsigned>((pixel & mask) >> shift);
    // Fields of 8 bits or more keep their top 8 bits. Narrower fields are shifted up and their top
    // bits repeated into the low end, e.g. a 5-bit field of 31 gives 31<<3 | 31>>2 = 255 and a
    // 6-bit 63 gives 252 | 3 = 255.
    return bits >= 8 ? value >> (bits - 8) : (value << (8 - bits)) | (value >> (2 * bits - 8 > 0 ? 2 * bits - 8 : 0));
}

// Pre-order depth-first search from w, returning the first window match accepts, or 0. A window
// whose tree cannot be queried, e.g. one that has just gone, is skipped with its subtree.
template <typename Match>
Window Find(Display* d, Window w, const Match& match) {
    if (match(w)) return w;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = Find(d, children[i], match);
        if (children) XFree(children);
    }
    return found;
}

// Returning 0 lets Xlib carry on after the error instead of ending the test process.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

bool DesktopScreen::Start(const testing_support::ScreenShape& shape) {
    // Kept before the server starts so Width and Height answer even after a failed start.
    shape_ = shape;
    if (!server_.Start(shape)) {
        failure_ = server_.failure();
        return false;
    }
    display_ = XOpenDisplay(server_.display().c_str());
    if (!display_) failure_ = "cannot connect to " + server_.display();
    // Windows of the program come and go while the tests look at them.
    XSetErrorHandler(IgnoreErrors);
    return display_ != nullptr;
}

DesktopScreen::~DesktopScreen() {
    if (display_) XCloseDisplay(display_);
}

std::vector<uint32_t> DesktopScreen::Shot() const {
    std::vector<uint32_t> pixels;
    // Grabs the root window's top-left width by height area in one request and converts every
    // pixel through the image's own channel masks.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, shape_.width, shape_.height, AllPlanes,
                              ZPixmap);
    // A failed grab gives an empty vector, which callers detect by its size.
    if (!image) return pixels;
    pixels.resize(static_cast<size_t>(shape_.width) * shape_.height);
    for (int y = 0; y < shape_.height; ++y)
        for (int x = 0; x < shape_.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            pixels[static_cast<size_t>(y) * shape_.width + x] = Channel(p, image->red_mask) << 16 |
                                                                 Channel(p, image->green_mask) << 8 |
                                                                 Channel(p, image->blue_mask);
        }
    XDestroyImage(image);
    return pixels;
}

uint32_t DesktopScreen::PixelAt(int x, int y) const {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    // A failed read returns 0, the same value as a black pixel.
    if (!image) return 0;
    const unsigned long p = XGetPixel(image, 0, 0);
    const uint32_t rgb =
        Channel(p, image->red_mask) << 16 | Channel(p, image->green_mask) << 8 | Channel(p, image->blue_mask);
    XDestroyImage(image);
    return rgb;
}

Window DesktopScreen::FindByClass(const std::string& className) const {
    return Find(display_, DefaultRootWindow(display_), [&](Window w) {
        XClassHint hint{};
        // Windows without WM_CLASS fail here and do not match.
        if (!XGetClassHint(display_, w, &hint)) return false;
        const bool match = hint.res_class && className == hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
        return match;
    });
}

Window DesktopScreen::FindByName(const std::string& name) const {
    return Find(display_, DefaultRootWindow(display_), [&](Window w) {
        // Read whatever its encoding: SDL names its boxes in UTF-8.
        XTextProperty text{};
        // Compares the raw property bytes, nitems long, with no encoding conversion, so the match
        // is byte for byte.
        if (!XGetWMName(display_, w, &text) || !text.value) return false;
        const bool match = name == std::string(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
        return match;
    });
}

Rect DesktopScreen::Placement(Window window) const {
    XWindowAttributes attributes{};
    // A zero window, one whose attributes cannot be read, or one not viewable all give the
    // all-zero Rect.
    if (!window || !XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    Rect rect;
    Window child = 0;
    // Translating the window's origin gives its position in root coordinates, even when a window
    // manager has reparented it into a frame.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &rect.x, &rect.y, &child);
    rect.width = attributes.width;
    rect.height = attributes.height;
    return rect;
}

std::vector<Rect> DesktopScreen::Covering(Window window) const {
    std::vector<Rect> above;
    Window top = window;
    // Climbs parents until reaching the child of the root, which is the window manager's frame
    // when there is one.
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!top || !XQueryTree(display_, top, &root, &parent, &children, &count)) return above;
        if (children) XFree(children);
        if (parent == root) break;
        top = parent;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // The root's children come in stacking order from bottom to top.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return above;
    // Bottom to top: everything after our window is above it.
    bool seen = false;
    for (unsigned i = 0; i < count; ++i) {
        if (seen) {
            const Rect rect = Placement(children[i]);
            // Unviewable windows come back from Placement with width 0 and are left out.
            if (rect.width > 0) above.push_back(rect);
        }
        seen = seen || children[i] == top;
    }
    if (children) XFree(children);
    return above;
}

bool DesktopScreen::Iconic(Window window) const {
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(display_, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        // The first 32-bit item of WM_STATE holds the state; it is compared with IconicState.
        iconic = format == 32 && count >= 1 && reinterpret_cast<const long*>(data)[0] == IconicState;
        XFree(data);
    }
    return iconic;
}

int DesktopScreen::ProcessOf(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int pid = 0;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        // Only a single 32-bit value is taken as a pid; anything else leaves 0.
        if (format == 32 && count == 1) pid = static_cast<int>(*reinterpret_cast<const long*>(data));
        XFree(data);
    }
    return pid;
}

void DesktopScreen::MovePointer(int x, int y) const {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    // Syncing makes sure the server has moved the pointer before this returns.
    XSync(display_, False);
}

void DesktopScreen::Pointer(int* x, int* y) const {
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, x, y, &wx, &wy, &mask);
}

bool DesktopScreen::CursorHidden() const {
    XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
    if (!cursor) return false;
    bool hidden = true;
    // The top byte of each cursor pixel is its alpha; one nonzero alpha makes the cursor visible,
    // and a 0x0 cursor counts as hidden.
    for (int i = 0; i < cursor->width * cursor->height && hidden; ++i) hidden = (cursor->pixels[i] >> 24) == 0;
    XFree(cursor);
    return hidden;
}

} // namespace e2e
