// Windows on an X server as the tests look for them: by WM_CLASS class or by
// name anywhere in the tree, the top-level windows in stacking order, and a
// close request as a window manager sends it. Written apart from the layer's
// own window finder, which the tests check and must not reuse.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// The first window, depth first from `from` (itself included), that `match`
// accepts; 0 when none does.
Window FindWindowMatching(::Display* display, Window from, const std::function<bool(Window)>& match);
// The first window whose WM_CLASS class is `className`, or 0.
Window FindWindowByClass(::Display* display, const std::string& className);
// The first window whose name is `name` in whatever encoding, or 0.
Window FindWindowByName(::Display* display, const std::string& name);

// The root window's children, bottom of the stack first; empty on failure.
std::vector<Window> TopLevelWindows(::Display* display);
// The root window's child that holds `window` (a window manager's frame, or
// the window itself when unmanaged); 0 when it is gone.
Window TopLevelOf(::Display* display, Window window);

// Asks the window to close (WM_DELETE_WINDOW), as a window manager does, and
// waits until the server has it.
void RequestClose(::Display* display, Window window);

} // namespace testing_support
