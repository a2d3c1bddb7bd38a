/*
 * Takes keys from a terminal when no keyboard device is available. Open saves the terminal's
 * settings and switches it to raw mode; Read turns each byte into an SDL key press immediately
 * followed by its release; Close restores the saved settings.
 */
#include "platform/console/terminal_keys.h"

#include <unistd.h>

#include <initializer_list>

#include "platform/console/key_input.h"

namespace platform::console {

namespace {

// The switch is checked before the Ctrl range, so that Tab (9), Enter (10, 13) and Backspace (8)
// are reported as those keys and not as Ctrl with a letter.
SDL_Scancode ScancodeOfByte(unsigned char byte, Uint16* mod) {
    *mod = KMOD_NONE;
    if (byte >= 'a' && byte <= 'z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (byte - 'a'));
    if (byte >= 'A' && byte <= 'Z') {
        *mod = KMOD_LSHIFT;
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (byte - 'A'));
    }
    if (byte >= '1' && byte <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (byte - '1'));
    switch (byte) {
    case '0':
        return SDL_SCANCODE_0;
    case '\r':
    case '\n':
        return SDL_SCANCODE_RETURN;
    case 27:
        return SDL_SCANCODE_ESCAPE;
    case ' ':
        return SDL_SCANCODE_SPACE;
    case '\t':
        return SDL_SCANCODE_TAB;
    case 8:
    case 127:
        return SDL_SCANCODE_BACKSPACE;
    default:
        break;
    }
    // Other control bytes are Ctrl with a letter: byte 3 gives SDL_SCANCODE_A + 2, Ctrl+C.
    if (byte >= 1 && byte <= 26) {
        *mod = KMOD_LCTRL;
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (byte - 1));
    }
    return SDL_SCANCODE_UNKNOWN;
}

} // namespace

SDL_Event KeyEventOfByte(unsigned char byte, bool down) {
    Uint16 mod = KMOD_NONE;
    const SDL_Scancode scancode = ScancodeOfByte(byte, &mod);
    return KeyEventFor(scancode, down, false, mod);
}

bool TerminalKeys::Open(int fd) {
    if (!isatty(fd) || tcgetattr(fd, &saved_) != 0) return false;
    termios raw = saved_;
    // Every byte as it comes, nothing echoed, and no signal from Ctrl+C or
    // Ctrl+Z: each is a key like any other (a stopped program would keep
    // the console).
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    // With ICRNL off, Enter arrives as '\r'; with IXON off, Ctrl+S and Ctrl+Q reach the program as
    // keys.
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | BRKINT));
    // A read waits for at least one byte, with no timeout.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) != 0) return false;
    fd_ = fd;
    return true;
}

void TerminalKeys::Close() {
    if (fd_ < 0) return;
    tcsetattr(fd_, TCSANOW, &saved_);
    fd_ = -1;
}

bool TerminalKeys::Read() {
    unsigned char bytes[64];
    const ssize_t got = read(fd_, bytes, sizeof bytes);
    // Zero means end of file; a failed read is reported the same way.
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) {
        // A terminal sends no releases, so each byte gives a press followed at once by its
        // release.
        for (const bool down : {true, false}) {
            SDL_Event event = KeyEventOfByte(bytes[i], down);
            SDL_PushEvent(&event);
        }
    }
    return true;
}

} // namespace platform::console
