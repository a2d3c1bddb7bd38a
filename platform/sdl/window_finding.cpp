// Finding and raising windows: our own first, then other processes' through
// Xlib.
#include <SDL.h>
#include <strings.h>

#include <cerrno> // program_invocation_short_name
#include <cstdio>

#include "platform/console/console.h"
#include "platform/posix/peer_windows.h"
#include "platform/posix/second_start.h"
#include "platform/sdl/window_table.h"
#include "platform/window_system/video_driver.h"
#include "platform/x11/foreign_window.h"

namespace {

bool OnWayland() { return platform::CurrentWindowSystem() == platform::WindowSystem::Wayland; }

} // namespace

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
    if (!lpClassName) return nullptr;
    for (HWND hwnd : platform::OwnWindowHandles()) {
        platform::Window* window = platform::OwnWindow(hwnd);
        if (strcasecmp(window->className.c_str(), lpClassName) != 0) continue;
        if (lpWindowName && window->title != lpWindowName) continue;
        return hwnd;
    }
    // On the console the other instance's window is the screen itself and
    // cannot be raised: the second start says so, and goes.
    if (platform::CurrentWindowSystem() == platform::WindowSystem::Console) {
        std::fprintf(stderr, "%s: already running on %s of %s\n", program_invocation_short_name,
                     platform::console::kName, platform::console::SeatName().c_str());
        std::fflush(stderr);
        return nullptr;
    }
    // On Wayland no client sees another's windows: another process of ours
    // has marked its own.
    if (OnWayland()) {
        const pid_t peer = platform::FindPeerWindow(lpClassName);
        return peer ? platform::ForeignHandle(static_cast<unsigned long>(peer)) : nullptr;
    }
    return platform::FindForeignWindow(lpClassName, lpWindowName);
}

BOOL IsIconic(HWND hWnd) {
    if (platform::Window* window = platform::OwnWindow(hWnd))
        return window->sdl && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) ? TRUE : FALSE;
    // A compositor does not tell one client of another's state.
    if (OnWayland()) return FALSE;
    return platform::IsForeignWindowIconic(hWnd);
}

BOOL BringWindowToTop(HWND hWnd) {
    if (platform::Window* window = platform::OwnWindow(hWnd)) {
        if (window->sdl) SDL_RaiseWindow(window->sdl);
        return TRUE;
    }
    platform::NoteAskedOfInstance("to come forward");
    if (OnWayland())
        return platform::AskPeerForward(static_cast<pid_t>(platform::ForeignWindowId(hWnd))) ? TRUE : FALSE;
    return platform::RaiseForeignWindow(hWnd);
}

HWND GetLastActivePopup(HWND hWnd) {
    // The program makes no popups of its own (its message boxes belong to
    // SDL), so a window is its own last active popup.
    return hWnd;
}
