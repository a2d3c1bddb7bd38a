// The console's keyboards through evdev: every device with letter keys,
// opened through the seat and grabbed, so that no key reaches the shell on
// the VT beneath. Key presses go into SDL's event queue as SDL's own would
// (window id 0: the program's window, see platform/sdl/sdl_events.cpp), so
// the rest of the layer reads them as on any other window system.
#pragma once

#include <linux/input.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/console/seat_session.h"

namespace platform::console {

// An evdev key code as SDL's scancode; SDL_SCANCODE_UNKNOWN where none fits.
SDL_Scancode ScancodeOfEvdev(unsigned int code);

// An SDL key event for the program's window (id 0): a press (`down`) or a
// release of `scancode`, with the modifiers `mods` held.
SDL_Event KeyEventFor(SDL_Scancode scancode, bool down, bool repeat, Uint16 mods);

// The SDL key event for an evdev key event (value 0 up, 1 down, 2 repeat)
// with the modifiers held before it; the modifiers after it in `*mods`.
SDL_Event KeyEventOf(const input_event& key, Uint16* mods);

class Keyboards {
public:
    // Opens every keyboard there is; none found is no failure (the caller
    // then reads the terminal).
    void OpenAll(SeatSession& seat);
    void CloseAll(SeatSession& seat);
    const std::vector<int>& Fds() const { return fds_; }
    bool Any() const { return !fds_.empty(); }
    // Reads what the device `fd` has and pushes its key events to SDL.
    void Read(int fd);

private:
    std::vector<int> fds_, ids_;
    Uint16 mods_ = KMOD_NONE;
};

} // namespace platform::console
