#include "platform/x11/screen_changes.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "platform/x11/own_window.h"

namespace platform {

namespace {

Display* g_watched = nullptr;
int g_randrEventBase = -1;
uint32_t g_changes = 0;

} // namespace

void WatchScreenChanges(SDL_Window* window) {
    Display* display = nullptr;
    unsigned long xwindow = 0;
    if (!X11Of(window, &display, &xwindow) || display == g_watched) return;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &g_randrEventBase, &errorBase)) return;
    g_watched = display;
    // The mask replaces this connection's on the root: SDL's own (outputs
    // coming and going) is kept in it.
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RROutputChangeNotifyMask | RRCrtcChangeNotifyMask);
    // SDL hands the program the X events it reads only when asked to.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool TakeScreenChange(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !g_watched || !event.syswm.msg) return false;
    const SDL_SysWMmsg& msg = *event.syswm.msg;
    if (msg.subsystem != SDL_SYSWM_X11) return false;
    XEvent xevent = msg.msg.x11.event;
    // A new size comes as the screen's own notice and as its CRTC's and
    // output's (which is all some servers send this client: the dummy
    // driver's Xorg).
    if (xevent.type != g_randrEventBase + RRScreenChangeNotify && xevent.type != g_randrEventBase + RRNotify)
        return false;
    // Xlib's idea of the screen's size follows the notice.
    XRRUpdateConfiguration(&xevent);
    ++g_changes;
    return true;
}

uint32_t ScreenChanges() { return g_changes; }

} // namespace platform
