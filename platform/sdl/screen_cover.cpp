#include "platform/sdl/screen_cover.h"

#include <algorithm>

#include "platform/sdl/window_look.h"
#include "platform/sdl/window_table.h"
#include "platform/x11/own_window.h"

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

} // namespace

namespace platform {

bool ScreenCover::ScreenBounds(SDL_Rect* bounds) const {
    return SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), bounds) == 0;
}

SDL_Rect ScreenCover::WindowRect() const {
    // SDL's own record, kept up to date from the server's notices.
    SDL_Rect rect{};
    SDL_GetWindowPosition(window_, &rect.x, &rect.y);
    SDL_GetWindowSize(window_, &rect.w, &rect.h);
    return rect;
}

void ScreenCover::Take() {
    xwindow_ = XWindowOf(window_);
    SDL_Rect bounds{};
    if (!ScreenBounds(&bounds)) return;
    if (!AskForFullScreen()) Place(bounds);
}

bool ScreenCover::AskForFullScreen() {
    askedForFullScreen_ = WindowManagerDoesFullScreen(window_);
    if (!askedForFullScreen_) {
        seenAway_ = SDL_Rect{};
        return false;
    }
    // Asked for a size, a window manager may grow its frame first and show
    // its own colour in it (openbox: its theme's client colour, white by
    // default) until the window follows. For the full-screen state openbox
    // sizes the window first and then moves and sizes the frame at once. A
    // window of fixed size would be held at its size.
    SDL_SetWindowResizable(window_, SDL_TRUE);
    RequestFullScreenState(window_);
    // Asked again only once it is seen somewhere else than the screen or
    // where it stands now.
    seenAway_ = WindowRect();
    return true;
}

void ScreenCover::Place(const SDL_Rect& bounds) {
    // The size first: a window manager may keep a window that does not fit
    // from moving to the corner.
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    RequestFullScreenState(window_);
}

void ScreenCover::Keep() {
    const unsigned long xwindow = XWindowOf(window_);
    if (xwindow != xwindow_) {
        // A window made anew has SDL's defaults: give it back its brush and
        // cursor before taking the screen with it.
        if (const Window* window = OwnWindow(hwnd_)) ApplyClassBrush(*window);
        ApplyCursorCount();
        Take();
        return;
    }
    SDL_Rect bounds{};
    if (!ScreenBounds(&bounds)) return;
    const SDL_Rect now = WindowRect();
    if (SameRect(now, bounds)) {
        // In place: wherever it is moved from now on is somewhere new.
        seenAway_ = SDL_Rect{};
        askedForFullScreen_ = false;
        return;
    }
    if (SameRect(now, seenAway_)) return;
    // Out of the state (a window manager's own key, say): asked for it again.
    // Elsewhere in it (a monitor of the screen, say): moved and sized.
    if (!askedForFullScreen_ && AskForFullScreen()) return;
    Place(bounds);
    seenAway_ = now;
}

} // namespace platform
