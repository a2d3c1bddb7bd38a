/*
 * Keeps two process-wide tables: registered classes, stored by value, and our windows, stored by
 * pointer, where a window's HWND is simply its Window address. OwnWindow checks a handle by
 * finding it in the table, so handles of foreign or destroyed windows come back null. AddWindow
 * and RemoveWindow keep the close-signal flag in step with whether any window is left.
 * DiscardWindow frees the record it is given.
 */
#include "platform/sdl/window_table.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <memory>

#include "platform/messages/message_queue.h"
#include "platform/posix/close_signals.h"

namespace {

std::vector<platform::WindowClass> g_classes;
std::vector<platform::Window*> g_windows;

} // namespace

namespace platform {

const WindowClass* FindClass(const char* name) {
    if (!name) return nullptr;
    for (const WindowClass& c : g_classes)
        if (strcasecmp(c.name.c_str(), name) == 0) return &c; // class names ignore case
    return nullptr;
}

WORD AddClass(const WNDCLASSA& fields) {
    WindowClass c{fields.lpszClassName, fields};
    // The record keeps its own copy of the name; menu names are not used.
    c.fields.lpszClassName = nullptr;
    c.fields.lpszMenuName = nullptr;
    g_classes.push_back(std::move(c));
    // The atom is 0xC000 plus the new count, so the first class gets 0xC001 and the second 0xC002.
    return static_cast<WORD>(0xC000 + g_classes.size()); // atoms of registered classes start here
}

Window* OwnWindow(HWND hwnd) {
    auto* candidate = reinterpret_cast<Window*>(hwnd);
    if (!candidate) return nullptr;
    // A destroyed window is no longer listed, so its old handle gives null here rather than a
    // freed record.
    return std::find(g_windows.begin(), g_windows.end(), candidate) != g_windows.end() ? candidate : nullptr;
}

HWND HandleOf(Window* window) { return reinterpret_cast<HWND>(window); }

Window* WindowOfSdlId(unsigned int id) {
    for (Window* w : g_windows)
        if (w->sdlId == id && w->sdl) return w;
    return nullptr;
}

std::vector<HWND> OwnWindowHandles() {
    std::vector<HWND> handles;
    for (Window* w : g_windows) handles.push_back(HandleOf(w));
    return handles;
}

void AddWindow(Window* window) {
    g_windows.push_back(window);
    SetCloseTargetsExist(true);
}

void RemoveWindow(Window* window) {
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), window), g_windows.end());
    SetCloseTargetsExist(!g_windows.empty());
}

void DiscardWindow(Window* window) {
    // The record is freed when this returns, after every step below has used it.
    std::unique_ptr<Window> owned(window);
    RemoveWindow(window);
    DropMessagesFor(HandleOf(window));
    if (window->onDestroy) window->onDestroy(window->onDestroyContext);
    if (window->sdl) SDL_DestroyWindow(window->sdl);
}

// Each DiscardWindow erases the window from g_windows, so the loop ends once the table is empty.
void DestroyAllWindowsSilently() {
    while (!g_windows.empty()) DiscardWindow(g_windows.back());
}

LRESULT SendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = OwnWindow(hwnd);
    // Unknown handles and windows without a procedure get 0 as the result.
    if (!window || !window->proc) return 0;
    return window->proc(hwnd, message, wParam, lParam);
}

} // namespace platform
