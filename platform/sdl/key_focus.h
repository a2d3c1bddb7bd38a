// Which key events are presses made in the program's window. A key already
// held down when the window took the keyboard (the Enter that started the
// program from a terminal, a shortcut's keys) is not one: SDL 2.26 on X11
// may send a press for a key it finds down as a window gains focus, and it
// takes the server's first repeat of a key held since before for a new
// press; then come the repeats and at last the release. None of these may
// end the run; a key pressed after (or that same key pressed again) does.
#pragma once

#include <SDL.h>

#include <bitset>

namespace platform {

class KeyFocus {
public:
    // The window took the keyboard: the keys SDL holds down now (`state`, as
    // SDL_GetKeyboardState gives it) were down before.
    void Gained(const Uint8* state, int count);
    void Lost() { focused_ = false; }
    // On a window system whose fresh presses can be told from the rest
    // (X11, platform/x11/key_presses.h): only a press announced by
    // NativePress(true) just before counts.
    void RequireNativePresses() { native_ = true; }
    // Whether the window system's next key event is a fresh press.
    void NativePress(bool fresh) { nativePress_ = fresh; }
    // True for a press made while the window has the keyboard, its repeats
    // and its release; false for a key held from before, until it is let go.
    bool Admit(const SDL_KeyboardEvent& event);

private:
    bool focused_ = false;
    bool native_ = false, nativePress_ = false;
    std::bitset<SDL_NUM_SCANCODES> fromBefore_;
    std::bitset<SDL_NUM_SCANCODES> pressedHere_; // a press came through, no release yet
};

} // namespace platform
