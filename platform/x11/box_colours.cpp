#include "platform/x11/box_colours.h"

#include <X11/Xlib.h>

#include <cstdint>

#include "platform/x11/x_plumbing.h"

namespace {

struct Wanted {
    SDL_MessageBoxColorType slot;
    uint8_t red, green, blue;
    bool light; // which of black and white stands in when the map is full
};

// Black on light grey, a grey button with a dark border: readable on any
// screen, and only five cells on an indexed one.
constexpr Wanted kColours[] = {
    {SDL_MESSAGEBOX_COLOR_BACKGROUND, 0xF0, 0xF0, 0xF0, true},
    {SDL_MESSAGEBOX_COLOR_TEXT, 0x00, 0x00, 0x00, false},
    {SDL_MESSAGEBOX_COLOR_BUTTON_BORDER, 0x50, 0x50, 0x50, false},
    {SDL_MESSAGEBOX_COLOR_BUTTON_BACKGROUND, 0xD0, 0xD0, 0xD0, true},
    // The label's colour while the pointer is over the button.
    {SDL_MESSAGEBOX_COLOR_BUTTON_SELECTED, 0x00, 0x00, 0xA0, false},
};

} // namespace

namespace platform {

BoxColours::BoxColours() {
    display_ = OpenPrivateConnection();
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    const Colormap map = DefaultColormap(display_, screen);
    for (const Wanted& wanted : kColours) {
        XColor colour{};
        colour.red = static_cast<unsigned short>(wanted.red * 257);
        colour.green = static_cast<unsigned short>(wanted.green * 257);
        colour.blue = static_cast<unsigned short>(wanted.blue * 257);
        colour.flags = DoRed | DoGreen | DoBlue;
        const unsigned long pixel = XAllocColor(display_, map, &colour)
                                        ? colour.pixel
                                        : (wanted.light ? WhitePixel(display_, screen) : BlackPixel(display_, screen));
        // SDL packs 24 bits. On a 30-bit screen that loses the top of red:
        // the colours turn cyan, still light and dark where they should be.
        SDL_MessageBoxColor& slot = scheme_.colors[wanted.slot];
        slot.r = static_cast<Uint8>(pixel >> 16);
        slot.g = static_cast<Uint8>(pixel >> 8);
        slot.b = static_cast<Uint8>(pixel);
    }
    ready_ = true;
}

BoxColours::~BoxColours() {
    // The cells go with the connection.
    if (display_) XCloseDisplay(display_);
}

} // namespace platform
