// Other processes' windows, reached through Xlib: found by their X class
// (SDL gives our windows the registered class name), tested for being
// iconic, restored and raised, with or without a window manager.
#pragma once

#include "platform/foreign_handle.h"
#include "platform/win32_api.h"

namespace platform {

// The topmost X window whose class (and name, when given) matches, or null.
HWND FindForeignWindow(const char* className, const char* windowName);
BOOL IsForeignWindowIconic(HWND hwnd);
BOOL RaiseForeignWindow(HWND hwnd);
BOOL ShowForeignWindow(HWND hwnd, int command);
// Closes the connection that the calls above open on first use.
void CloseForeignConnection();

} // namespace platform
