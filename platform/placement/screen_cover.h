// Where the window system places windows itself (Wayland), asks it for the
// full-screen state (it picks the output), and again where it sizes the
// window wrongly after the output changed. Elsewhere (X11), keeps a window
// over exactly one monitor (chosen at the
// start and again whenever the screen changes, see monitor_choice.h), without
// SDL's full-screen state (which warps the
// pointer whenever it changes). Checked after every frame from what SDL
// already knows of the window, so that a window manager or a window that SDL
// makes anew cannot leave it elsewhere.
#pragma once

#include <SDL.h>

#include "platform/native_surface.h"
#include "platform/placement/monitor_choice.h"
#include "platform/win32_api.h"
#include "platform/window_system/window_systems.h"

namespace platform {

class ScreenCover {
public:
    ScreenCover(HWND hwnd, SDL_Window* window) : hwnd_(hwnd), window_(window) {}

    // Puts the window over its monitor: through the full-screen state on
    // that monitor where a window manager takes it, else by moving and
    // sizing it.
    void Take();
    // After a frame: takes the screen again when the window is seen anywhere
    // else, or when SDL has given it a new native window (a new X window, say). No request goes to the
    // server while it stays in place.
    void Keep();

private:
    // The monitor's bounds, chosen on the first call.
    bool MonitorBounds(SDL_Rect* bounds);
    // Asks a window manager that takes the full-screen state for it on the
    // monitor; false (nothing asked) where none does.
    bool AskForFullScreen(const SDL_Rect& bounds);
    // Moves and sizes the window over the monitor and asks a window manager
    // for the full-screen state there too.
    void Place(const SDL_Rect& bounds);
    SDL_Rect WindowRect() const;
    // Where the window system places windows itself: asks for the
    // full-screen state again where it has sized the window for the output
    // as it was before its scale changed.
    void KeepAsked(const WindowSystemRecord& system);
    // The window system's count of changes of screen.
    uint32_t ScreenChanges() const;
    // Asks a window manager for the full-screen state on the monitor.
    void RequestFullScreen();

    HWND hwnd_;
    SDL_Window* window_;
    NativeSurface native_;       // the window system's window it was placed as
    uint32_t screenChanges_ = 0; // the screen changes it has followed
    bool chosen_ = false;
    CoveredMonitor monitor_;
    // Where the window was last seen out of place after it was asked to
    // move: it is asked again only once it is seen somewhere else.
    SDL_Rect seenAway_{};
    // Asked through the full-screen state since it was last in place.
    bool askedForFullScreen_ = false;
    // Where the window system places windows itself: the changes followed,
    // and whether the full-screen state was asked for again since the last
    // one.
    uint32_t outputChanges_ = 0;
    bool askedAgain_ = false;
};

} // namespace platform
