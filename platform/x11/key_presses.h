// Key presses as the X server sent them, told apart. A key held down since
// before the window took the focus (the Enter that started the program) goes
// on being repeated by the server to whichever window has the focus now, as
// presses without releases in between (SDL asks for detectable autorepeat);
// SDL, which never saw the key go down, takes the first of them for a new
// press. The server's notice of the keys held as the focus came
// (KeymapNotify) and its releases tell those repeats from fresh presses.
// They reach the program as SDL's window-system events, just before SDL's
// own key event, once the program asks for them.
#pragma once

union SDL_Event;

namespace platform {

// Asks SDL for the X events it reads (as SDL's window-system events).
void WatchX11KeyPresses();

enum class X11KeyEvent {
    Other,     // no key press (the held keys and releases are taken in)
    Fresh,     // a press of a key let go since the focus came, or not held then
    HeldBefore // the server repeating a key held since before the focus came
};
// Takes one of SDL's window-system events.
X11KeyEvent TakeX11KeyEvent(const SDL_Event& event);

} // namespace platform
