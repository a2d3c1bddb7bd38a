#include "platform/x11/window_visual.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/own_window.h"

namespace platform {

bool XVisualFormatOf(SDL_Window* window, ScreenFormat* format) {
    ::Display* display = nullptr;
    unsigned long xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual)
        return false;
    *format = ScreenFormat{};
    format->depth = attributes.depth;
    const Visual* visual = attributes.visual;
    // SDL prefers a DirectColor visual where there is one (for gamma ramps)
    // and loads it with straight ramps: its pixels are laid out as true
    // colour's are.
    format->trueColour = visual->c_class == TrueColor || visual->c_class == DirectColor;
    format->redMask = static_cast<uint32_t>(visual->red_mask);
    format->greenMask = static_cast<uint32_t>(visual->green_mask);
    format->blueMask = static_cast<uint32_t>(visual->blue_mask);
    // The storage size is the server's pixmap format for the depth.
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == attributes.depth) format->bitsPerPixel = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return format->bitsPerPixel > 0;
}

} // namespace platform
