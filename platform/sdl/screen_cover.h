// Keeps a window over the whole screen it is on, from (0,0), without SDL's
// full-screen state (which warps the pointer whenever it changes). Checked
// after every frame from what SDL already knows of the window, so that a
// window manager or a window that SDL makes anew cannot leave it elsewhere.
#pragma once

#include <SDL.h>

#include "platform/win32_api.h"

namespace platform {

class ScreenCover {
public:
    ScreenCover(HWND hwnd, SDL_Window* window) : hwnd_(hwnd), window_(window) {}

    // Puts the window over its screen: through the full-screen state where a
    // window manager takes it, else by moving and sizing it.
    void Take();
    // After a frame: takes the screen again when the window is seen anywhere
    // else, or when SDL has given it a new X window. No request goes to the
    // server while it stays in place.
    void Keep();

private:
    bool ScreenBounds(SDL_Rect* bounds) const;
    // Asks a window manager that takes the full-screen state for it; false
    // (nothing asked) where none does.
    bool AskForFullScreen();
    // Moves and sizes the window over the screen and asks a window manager
    // for the full-screen state too.
    void Place(const SDL_Rect& bounds);
    SDL_Rect WindowRect() const;

    HWND hwnd_;
    SDL_Window* window_;
    unsigned long xwindow_ = 0;
    // Where the window was last seen out of place after it was asked to
    // move: it is asked again only once it is seen somewhere else.
    SDL_Rect seenAway_{};
    // Asked through the full-screen state since it was last in place.
    bool askedForFullScreen_ = false;
};

} // namespace platform
