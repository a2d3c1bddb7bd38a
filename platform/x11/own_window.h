// Xlib work on the program's own SDL windows, over SDL's own connection, for
// what SDL 2 has no call: the colour X paints a window with, the window
// manager's full-screen state, and a wait on the window's connection.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

// Xlib's own type, declared here so that users need not see Xlib.
struct _XDisplay;

namespace platform {

// SDL's X connection and X window for an SDL window; false off X11. Cheap:
// SDL keeps both, no request goes to the server.
bool X11Of(SDL_Window* window, ::_XDisplay** display, unsigned long* xwindow);

// The X window behind an SDL window; 0 when it is not on X11. Cheap: SDL
// keeps it, no request goes to the server.
unsigned long XWindowOf(SDL_Window* window);
// The name of the X display the window is on; empty when it is not on X11.
std::string XDisplayNameOf(SDL_Window* window);
// The colour X fills the window with when it is mapped or exposed, before
// anything is drawn into it.
void SetWindowBackground(SDL_Window* window, uint8_t red, uint8_t green, uint8_t blue);
// Asks a window manager to show the window full-screen; without one nothing
// happens (the window's own position and size are what counts then).
void RequestFullScreenState(SDL_Window* window);
// True when a window manager runs that takes requests for the full-screen
// state (it says so on the root window).
bool WindowManagerDoesFullScreen(SDL_Window* window);
// Blocks until the window's connection has input to read or `ms` have passed
// (a signal ends the wait too). Nothing is read: SDL reads it when it pumps.
// Returns at once when input has been read already. Without X11 it rests.
void WaitForWindowInput(SDL_Window* window, int ms);

} // namespace platform
