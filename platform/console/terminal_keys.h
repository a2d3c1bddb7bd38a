// The console's keys where no keyboard device can be had (none attached, or
// the seat gives none): the program's terminal (its standard input, the
// ssh session it was started from, say) in raw mode, each byte a key press
// and release pushed to SDL as the keyboards' are. Its settings come back on
// Close.
#pragma once

#include <termios.h>

#include <SDL.h>

namespace platform::console {

// The key press (`down`) or release a byte read from a terminal in raw
// mode stands for: letters, digits, Enter, Escape, space, Tab, Backspace;
// a control character (Ctrl+C is 3) as its letter with Ctrl held; any other
// byte as a key SDL has no name for.
SDL_Event KeyEventOfByte(unsigned char byte, bool down);

class TerminalKeys {
public:
    // Puts `fd` in raw mode where it is a terminal; false (nothing changed)
    // where it is not.
    bool Open(int fd);
    // Gives the terminal its settings back.
    void Close();
    int Fd() const { return fd_; }
    // Reads what the terminal has and pushes its keys to SDL; false once
    // it has nothing more to give (closed at its other end).
    bool Read();

private:
    int fd_ = -1;
    termios saved_{};
};

} // namespace platform::console
