#include "platform/x11/key_presses.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <bitset>

namespace platform {

namespace {

// X keycodes held when the focus last came, not released since.
std::bitset<256> g_heldBefore;

} // namespace

void WatchX11KeyPresses() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

X11KeyEvent TakeX11KeyEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return X11KeyEvent::Other;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    switch (x.type) {
    case KeymapNotify:
        // Follows every FocusIn: a bit per keycode held (Xlib leaves the
        // first byte, keycodes 0 to 7, which no key has, empty).
        g_heldBefore.reset();
        for (int code = 8; code < 256; ++code)
            if (x.xkeymap.key_vector[code / 8] & (1 << (code % 8))) g_heldBefore.set(static_cast<size_t>(code));
        return X11KeyEvent::Other;
    case KeyRelease:
        g_heldBefore.reset(x.xkey.keycode & 255);
        return X11KeyEvent::Other;
    case KeyPress:
        return g_heldBefore.test(x.xkey.keycode & 255) ? X11KeyEvent::HeldBefore : X11KeyEvent::Fresh;
    default:
        return X11KeyEvent::Other;
    }
}

} // namespace platform
