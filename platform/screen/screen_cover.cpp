#include "platform/screen/screen_cover.h"

#include "platform/sdl/window_look.h"
#include "platform/sdl/window_table.h"
#include "platform/x11/own_window.h"

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

} // namespace

namespace platform {

bool ScreenCover::MonitorBounds(SDL_Rect* bounds) {
    if (!chosen_) chosen_ = FindMonitorToCover(window_, &monitor_);
    *bounds = monitor_.bounds;
    return chosen_;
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
    if (!MonitorBounds(&bounds)) return;
    // The size first: a window manager may keep a window that does not fit
    // from moving to the corner.
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    // Window managers that know the request keep the full-screen window on
    // that monitor; the others take the monitor the window is on.
    RequestFullScreenMonitor(window_, monitor_.randrIndex);
    RequestFullScreenState(window_);
    seenAway_ = SDL_Rect{};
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
    if (!MonitorBounds(&bounds)) return;
    const SDL_Rect now = WindowRect();
    if (SameRect(now, bounds) || SameRect(now, seenAway_)) return;
    Take();
    seenAway_ = now;
}

} // namespace platform
