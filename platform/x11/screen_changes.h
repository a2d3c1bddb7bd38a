// RandR's notices of a changed screen (xrandr -s, a monitor plugged in or
// out) on SDL's own connection. SDL 2.26 does not follow a screen's new size
// itself: the notices come to the program as SDL's window-system events, and
// each one counts as a change that the window's cover, the presenter and the
// run's record look at.
#pragma once

#include <cstdint>

struct SDL_Window;
union SDL_Event;

namespace platform {

// Asks the X server for the notices on the window's screen, once per
// connection; nothing off X11 or without RandR.
void WatchScreenChanges(SDL_Window* window);
// Takes one of SDL's events: true (and the count moved on) when it is a
// notice of a changed screen, whose news Xlib has then taken in too.
bool TakeScreenChange(const SDL_Event& event);
// How many screen changes have come so far: a reader compares it with the
// count it last acted on.
uint32_t ScreenChanges();

} // namespace platform
