/*
 * Turns an SDL window into SDL's own X connection and X window (X11Of), which every other call
 * here starts from, and then works on that window directly. It can paint its background colour,
 * ask the window manager for the full-screen state, check that the window manager supports that
 * state, and wait on the connection's socket. Nothing here opens a connection: requests go out on
 * SDL's connection and are flushed so they reach the server without waiting for SDL's next pump.
 */
#include "platform/x11/own_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>

#include "platform/x11/window_manager.h"
#include "platform/x11/x_plumbing.h"

namespace platform {

bool X11Of(SDL_Window* window, ::Display** display, unsigned long* xwindow) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // SDL refuses the query unless the version field is filled in first.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    // False as well when SDL reports no display or window 0.
    return *display && *xwindow;
}

} // namespace platform

namespace {

// One channel scaled into its mask.
unsigned long Scaled(uint8_t value, unsigned long mask) {
    // A zero mask would make the shift search below run forever.
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!(mask >> shift & 1)) ++shift;
    while (mask >> (shift + bits) & 1) ++bits;
    // For a 5-bit mask at shift 11 (0xF800), a value of 200 becomes 200 >> 3 = 25, and 25 << 11 =
    // 0xC800. For a 10-bit channel the value is instead widened: 200 << 2 = 800.
    const unsigned long wide = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
    return wide << shift & mask;
}

// The window's pixel for a colour: true colour from its visual's masks (its
// colour map may hand out no cells), other visuals through the colour map.
bool PixelOf(::Display* display, const XWindowAttributes& attributes, uint8_t red, uint8_t green, uint8_t blue,
             unsigned long* pixel) {
    const Visual* visual = attributes.visual;
    // DirectColor masks are read the same way as TrueColor masks.
    if (visual && (visual->c_class == TrueColor || visual->c_class == DirectColor)) {
        *pixel = Scaled(red, visual->red_mask) | Scaled(green, visual->green_mask) | Scaled(blue, visual->blue_mask);
        return true;
    }
    XColor colour{};
    // Multiplying by 257 stretches 0..255 to X's 16-bit range: 255 * 257 = 65535.
    colour.red = static_cast<unsigned short>(red * 257);
    colour.green = static_cast<unsigned short>(green * 257);
    colour.blue = static_cast<unsigned short>(blue * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    // If no cell can be had, the background stays as it was.
    if (!XAllocColor(display, attributes.colormap, &colour)) return false;
    *pixel = colour.pixel;
    return true;
}

} // namespace

namespace platform {

unsigned long XWindowOf(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    return X11Of(window, &display, &xwindow) ? xwindow : 0;
}

std::string XDisplayNameOf(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return {};
    const char* name = DisplayString(display);
    return name ? name : "";
}

void SetWindowBackground(SDL_Window* window, uint8_t red, uint8_t green, uint8_t blue) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, xwindow, &attributes)) return;
    unsigned long pixel = 0;
    if (!PixelOf(display, attributes, red, green, blue, &pixel)) return;
    XSetWindowBackground(display, xwindow, pixel);
    // A window already on the screen shows the colour now, not at the next
    // expose.
    if (attributes.map_state == IsViewable) XClearWindow(display, xwindow);
    XFlush(display);
}

void RequestFullScreenState(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // A hidden window gets the state written into its property directly. A shown window has to ask
    // the window manager by message.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) {
        // A window manager reads the state when the window is mapped.
        XChangeProperty(display, xwindow, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    } else {
        // In the message, 1 is the add action and the final 1 marks a normal application as the
        // source. The third word is the unused second property.
        constexpr long kAdd = 1, kFromApplication = 1;
        SendClientMessage(display, xwindow, "_NET_WM_STATE",
                          {kAdd, static_cast<long>(fullScreen), 0, kFromApplication});
    }
    XFlush(display);
}

bool WindowManagerDoesFullScreen(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return false;
    // Without a running window manager the answer is false, whatever the root's properties say.
    if (!WindowManagerRuns(display)) return false;
    const ::Window root = DefaultRootWindow(display);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const std::vector<unsigned long> supported = PropertyLongs(display, root, "_NET_SUPPORTED", XA_ATOM);
    // The atom is compared against the supported list as a plain long.
    return std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
}

void WaitForWindowInput(SDL_Window* window, int ms) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) {
        // Off X11 it simply sleeps the whole time.
        SDL_Delay(static_cast<Uint32>(ms));
        return;
    }
    // Events that Xlib has read already would not wake the poll.
    if (XPending(display) > 0) return;
    // The poll's result is ignored. Readable input, the timeout and an interrupting signal all
    // just return.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, ms);
}

} // namespace platform
