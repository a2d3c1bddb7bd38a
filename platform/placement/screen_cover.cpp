#include "platform/placement/screen_cover.h"

#include "platform/sdl/cursor.h"
#include "platform/sdl/native_surface.h"
#include "platform/sdl/window_look.h"
#include "platform/sdl/window_table.h"
#include "platform/window_system/video_driver.h"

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
    native_ = NativeSurfaceOf(window_);
    const WindowSystemRecord* system = CurrentSystemRecord();
    if (system && system->placesWindowsItself) {
        // A client cannot place itself there (Wayland): the compositor puts
        // a full-screen toplevel on an output of its choice (the focused
        // one) and says its size. SDL's desktop mode asks for just that; its
        // other modes (and its high-DPI flag) would put a viewport of SDL's
        // own on the surface that our buffers' viewport then collides with.
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (system && system->watchScreenChanges) system->watchScreenChanges(window_);
    screenChanges_ = ScreenChanges();
    SDL_Rect bounds{};
    if (!MonitorBounds(&bounds)) return;
    if (!AskForFullScreen(bounds)) Place(bounds);
}

uint32_t ScreenCover::ScreenChanges() const {
    const WindowSystemRecord* system = CurrentSystemRecord();
    return system && system->screenChanges ? system->screenChanges(window_) : 0;
}

void ScreenCover::RequestFullScreen() {
    const WindowSystemRecord* system = CurrentSystemRecord();
    if (system && system->requestFullScreen) system->requestFullScreen(window_, monitor_.systemIndex);
}

bool ScreenCover::AskForFullScreen(const SDL_Rect& bounds) {
    const WindowSystemRecord* system = CurrentSystemRecord();
    askedForFullScreen_ = system && system->windowManagerDoesFullScreen && system->windowManagerDoesFullScreen(window_);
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
    // The state puts a window on the monitor it stands on (where the window
    // manager does not take the monitor request): it goes there first, in
    // its own size, which shows nothing but the window moving.
    const SDL_Rect now = WindowRect();
    if (now.x < bounds.x || now.y < bounds.y || now.x + now.w > bounds.x + bounds.w ||
        now.y + now.h > bounds.y + bounds.h)
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    RequestFullScreen();
    // Asked again only once it is seen somewhere else than the monitor or
    // where it stands now.
    seenAway_ = WindowRect();
    return true;
}

void ScreenCover::Place(const SDL_Rect& bounds) {
    // The size first: a window manager may keep a window that does not fit
    // from moving to the corner.
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    // Window managers that know the request keep the full-screen window on
    // that monitor; the others take the monitor the window is on.
    RequestFullScreen();
}

void ScreenCover::KeepAsked(const WindowSystemRecord& system) {
    // The compositor keeps a full-screen window on its output, but may size
    // it wrongly as the output changes: asked again once per change, it
    // sizes it from the output as it is now.
    const uint32_t changes = ScreenChanges();
    if (changes != outputChanges_) {
        outputChanges_ = changes;
        askedAgain_ = false;
    }
    if (askedAgain_) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (!system.sizedBeforeScale || !system.sizedBeforeScale(width, height)) return;
    askedAgain_ = true;
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void ScreenCover::Keep() {
    if (const WindowSystemRecord* system = CurrentSystemRecord(); system && system->placesWindowsItself) {
        KeepAsked(*system);
        return;
    }
    if (ScreenChanges() != screenChanges_) {
        // The screen changed (its size, its monitors): the monitor is chosen
        // again and covered anew, whether a window manager follows or not.
        chosen_ = false;
        askedForFullScreen_ = false;
        seenAway_ = SDL_Rect{};
        Take();
        return;
    }
    if (NativeSurfaceOf(window_) != native_) {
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
    if (SameRect(now, bounds)) {
        // In place: wherever it is moved from now on is somewhere new.
        seenAway_ = SDL_Rect{};
        askedForFullScreen_ = false;
        return;
    }
    if (SameRect(now, seenAway_)) return;
    // Out of the state (a window manager's own key, say): asked for it again.
    // Elsewhere in it (a monitor of the screen, say): moved and sized.
    if (!askedForFullScreen_ && AskForFullScreen(bounds)) return;
    Place(bounds);
    seenAway_ = now;
}

} // namespace platform
