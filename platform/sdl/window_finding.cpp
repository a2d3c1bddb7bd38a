// Finding and raising windows: our own first, then other processes' through
// the window system's record (X11: Xlib; Wayland: the mark another process
// of ours left).
#include <SDL.h>
#include <strings.h>

#include "platform/posix/second_start.h"
#include "platform/sdl/window_table.h"
#include "platform/window_system/video_driver.h"

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
    if (!lpClassName) return nullptr;
    for (HWND hwnd : platform::OwnWindowHandles()) {
        platform::Window* window = platform::OwnWindow(hwnd);
        if (strcasecmp(window->className.c_str(), lpClassName) != 0) continue;
        if (lpWindowName && window->title != lpWindowName) continue;
        return hwnd;
    }
    // Another process's window, as its window system lets one be found (or
    // says why it cannot).
    const platform::WindowSystemRecord* system = platform::CurrentSystemRecord();
    return system && system->findOtherInstanceWindow ? system->findOtherInstanceWindow(lpClassName, lpWindowName)
                                                     : nullptr;
}

BOOL IsIconic(HWND hWnd) {
    if (platform::Window* window = platform::OwnWindow(hWnd))
        return window->sdl && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) ? TRUE : FALSE;
    const platform::WindowSystemRecord* system = platform::CurrentSystemRecord();
    return system && system->otherWindowIconic && system->otherWindowIconic(hWnd) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hWnd) {
    if (platform::Window* window = platform::OwnWindow(hWnd)) {
        if (window->sdl) SDL_RaiseWindow(window->sdl);
        return TRUE;
    }
    platform::NoteAskedOfInstance("to come forward");
    const platform::WindowSystemRecord* system = platform::CurrentSystemRecord();
    return system && system->bringOtherWindowForward && system->bringOtherWindowForward(hWnd) ? TRUE : FALSE;
}

HWND GetLastActivePopup(HWND hWnd) {
    // The program makes no popups of its own (its message boxes belong to
    // SDL), so a window is its own last active popup.
    return hWnd;
}
