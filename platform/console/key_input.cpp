/*
 * Turns the console's keyboards into SDL key events. OpenAll lists /dev/input/event*, opens each
 * through the seat, keeps those that have letter and space keys and accept an exclusive grab, and
 * sets them non-blocking. Read drains one such descriptor, converts each key event through
 * KeyEventOf and pushes it to SDL's queue. The modifiers held are kept in mods_, shared by all
 * keyboards and updated by each modifier key event. CloseAll releases the grabs and the devices
 * and clears that state.
 */
#include "platform/console/key_input.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::console {

namespace {

// One evdev key code and the SDL scancode it is reported as.
struct KeyPair {
    unsigned short evdev;
    SDL_Scancode sdl;
};

// Keys outside the ranges ScancodeOfEvdev derives.
constexpr KeyPair kKeys[] = {
    {KEY_ESC, SDL_SCANCODE_ESCAPE},
    {KEY_0, SDL_SCANCODE_0},
    {KEY_MINUS, SDL_SCANCODE_MINUS},
    {KEY_EQUAL, SDL_SCANCODE_EQUALS},
    {KEY_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {KEY_TAB, SDL_SCANCODE_TAB},
    {KEY_Q, SDL_SCANCODE_Q},
    {KEY_W, SDL_SCANCODE_W},
    {KEY_E, SDL_SCANCODE_E},
    {KEY_R, SDL_SCANCODE_R},
    {KEY_T, SDL_SCANCODE_T},
    {KEY_Y, SDL_SCANCODE_Y},
    {KEY_U, SDL_SCANCODE_U},
    {KEY_I, SDL_SCANCODE_I},
    {KEY_O, SDL_SCANCODE_O},
    {KEY_P, SDL_SCANCODE_P},
    {KEY_LEFTBRACE, SDL_SCANCODE_LEFTBRACKET},
    {KEY_RIGHTBRACE, SDL_SCANCODE_RIGHTBRACKET},
    {KEY_ENTER, SDL_SCANCODE_RETURN},
    {KEY_LEFTCTRL, SDL_SCANCODE_LCTRL},
    {KEY_A, SDL_SCANCODE_A},
    {KEY_S, SDL_SCANCODE_S},
    {KEY_D, SDL_SCANCODE_D},
    {KEY_F, SDL_SCANCODE_F},
    {KEY_G, SDL_SCANCODE_G},
    {KEY_H, SDL_SCANCODE_H},
    {KEY_J, SDL_SCANCODE_J},
    {KEY_K, SDL_SCANCODE_K},
    {KEY_L, SDL_SCANCODE_L},
    {KEY_SEMICOLON, SDL_SCANCODE_SEMICOLON},
    {KEY_APOSTROPHE, SDL_SCANCODE_APOSTROPHE},
    {KEY_GRAVE, SDL_SCANCODE_GRAVE},
    {KEY_LEFTSHIFT, SDL_SCANCODE_LSHIFT},
    {KEY_BACKSLASH, SDL_SCANCODE_BACKSLASH},
    {KEY_Z, SDL_SCANCODE_Z},
    {KEY_X, SDL_SCANCODE_X},
    {KEY_C, SDL_SCANCODE_C},
    {KEY_V, SDL_SCANCODE_V},
    {KEY_B, SDL_SCANCODE_B},
    {KEY_N, SDL_SCANCODE_N},
    {KEY_M, SDL_SCANCODE_M},
    {KEY_COMMA, SDL_SCANCODE_COMMA},
    {KEY_DOT, SDL_SCANCODE_PERIOD},
    {KEY_SLASH, SDL_SCANCODE_SLASH},
    {KEY_RIGHTSHIFT, SDL_SCANCODE_RSHIFT},
    {KEY_KPASTERISK, SDL_SCANCODE_KP_MULTIPLY},
    {KEY_LEFTALT, SDL_SCANCODE_LALT},
    {KEY_SPACE, SDL_SCANCODE_SPACE},
    {KEY_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
    {KEY_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR},
    {KEY_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK},
    {KEY_KP7, SDL_SCANCODE_KP_7},
    {KEY_KP8, SDL_SCANCODE_KP_8},
    {KEY_KP9, SDL_SCANCODE_KP_9},
    {KEY_KPMINUS, SDL_SCANCODE_KP_MINUS},
    {KEY_KP4, SDL_SCANCODE_KP_4},
    {KEY_KP5, SDL_SCANCODE_KP_5},
    {KEY_KP6, SDL_SCANCODE_KP_6},
    {KEY_KPPLUS, SDL_SCANCODE_KP_PLUS},
    {KEY_KP1, SDL_SCANCODE_KP_1},
    {KEY_KP2, SDL_SCANCODE_KP_2},
    {KEY_KP3, SDL_SCANCODE_KP_3},
    {KEY_KP0, SDL_SCANCODE_KP_0},
    {KEY_KPDOT, SDL_SCANCODE_KP_PERIOD},
    {KEY_F11, SDL_SCANCODE_F11},
    {KEY_F12, SDL_SCANCODE_F12},
    {KEY_KPENTER, SDL_SCANCODE_KP_ENTER},
    {KEY_RIGHTCTRL, SDL_SCANCODE_RCTRL},
    {KEY_KPSLASH, SDL_SCANCODE_KP_DIVIDE},
    {KEY_SYSRQ, SDL_SCANCODE_PRINTSCREEN},
    {KEY_RIGHTALT, SDL_SCANCODE_RALT},
    {KEY_HOME, SDL_SCANCODE_HOME},
    {KEY_UP, SDL_SCANCODE_UP},
    {KEY_PAGEUP, SDL_SCANCODE_PAGEUP},
    {KEY_LEFT, SDL_SCANCODE_LEFT},
    {KEY_RIGHT, SDL_SCANCODE_RIGHT},
    {KEY_END, SDL_SCANCODE_END},
    {KEY_DOWN, SDL_SCANCODE_DOWN},
    {KEY_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    {KEY_INSERT, SDL_SCANCODE_INSERT},
    {KEY_DELETE, SDL_SCANCODE_DELETE},
    {KEY_PAUSE, SDL_SCANCODE_PAUSE},
    {KEY_LEFTMETA, SDL_SCANCODE_LGUI},
    {KEY_RIGHTMETA, SDL_SCANCODE_RGUI},
    {KEY_COMPOSE, SDL_SCANCODE_APPLICATION},
};

// The KMOD bit a modifier key sets; 0 for any other key, which tells KeyEventOf to leave the held
// modifiers alone. Only the Alt, Ctrl and Shift keys carry one here.
Uint16 ModifierOf(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_LALT:
        return KMOD_LALT;
    case SDL_SCANCODE_RALT:
        return KMOD_RALT;
    case SDL_SCANCODE_LCTRL:
        return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL:
        return KMOD_RCTRL;
    case SDL_SCANCODE_LSHIFT:
        return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return KMOD_RSHIFT;
    default:
        return 0;
    }
}

// Bit `bit` of a kernel bit array packed into unsigned longs: with 64-bit longs, bit 70 is bit 6
// of word 1.
bool HasBit(const unsigned long* bits, unsigned int bit) {
    constexpr unsigned int kPerWord = sizeof(unsigned long) * 8;
    return (bits[bit / kPerWord] >> (bit % kPerWord)) & 1;
}

// A keyboard, not a power button or a mouse: it has letters and a space bar.
bool IsKeyboard(int fd) {
    // One bit for every key code up to KEY_MAX, rounded up to whole words; zero-filled so that
    // keys the kernel does not report read as absent.
    unsigned long keys[(KEY_MAX + 1) / (sizeof(unsigned long) * 8) + 1] = {};
    // A device that cannot report its keys is treated as no keyboard.
    if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return false;
    return HasBit(keys, KEY_A) && HasBit(keys, KEY_Z) && HasBit(keys, KEY_SPACE);
}

} // namespace

// Digits 1 to 9 and F1 to F10 run in the same order in both code spaces, so they map by offset:
// KEY_3 is two past KEY_1 and gives SDL_SCANCODE_1 + 2, the 3 key. Every other code is looked up
// in kKeys.
SDL_Scancode ScancodeOfEvdev(unsigned int code) {
    if (code >= KEY_1 && code <= KEY_9) return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (code - KEY_1));
    if (code >= KEY_F1 && code <= KEY_F10) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (code - KEY_F1));
    for (const KeyPair& pair : kKeys)
        if (pair.evdev == code) return pair.sdl;
    return SDL_SCANCODE_UNKNOWN;
}

// The key symbol comes from SDL's current keymap for the scancode; the timestamp is SDL's tick
// count when the event is built, not the kernel's time.
SDL_Event KeyEventFor(SDL_Scancode scancode, bool down, bool repeat, Uint16 mods) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = 0; // the program's window
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mods;
    return event;
}

// The modifier state is updated before the event is built, so the event carries the modifiers as
// they are after this key.
SDL_Event KeyEventOf(const input_event& key, Uint16* mods) {
    const SDL_Scancode scancode = ScancodeOfEvdev(key.code);
    // As SDL reports them: a modifier's own press already carries it.
    if (const Uint16 modifier = ModifierOf(scancode)) {
        // A release clears the modifier's bit; a press or a repeat (value 2) sets it, so a repeat
        // leaves it as it was.
        if (key.value == 0)
            *mods = static_cast<Uint16>(*mods & ~modifier);
        else
            *mods = static_cast<Uint16>(*mods | modifier);
    }
    // A repeat counts as a press, with SDL's repeat flag set.
    return KeyEventFor(scancode, key.value != 0, key.value == 2, *mods);
}

void Keyboards::OpenAll(SeatSession& seat) {
    DIR* folder = opendir("/dev/input");
    if (!folder) return;
    std::vector<std::string> paths;
    while (dirent* entry = readdir(folder))
        if (std::strncmp(entry->d_name, "event", 5) == 0) paths.push_back(std::string("/dev/input/") + entry->d_name);
    closedir(folder);
    // Sorted so that the devices are opened in the same order on every run; the sort is by text,
    // so event10 comes before event2.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        int id = -1;
        std::string whyNot;
        const int fd = seat.OpenDevice(path.c_str(), &id, &whyNot);
        // A device the seat refuses is skipped; its reason is not reported.
        if (fd < 0) continue;
        // Grabbed: the VT's own keyboard handler sees nothing of it.
        if (!IsKeyboard(fd) || ioctl(fd, EVIOCGRAB, 1) != 0) {
            // A rejected device is given back to the seat and its descriptor closed, both needed
            // since the seat opened it.
            seat.CloseDevice(id);
            close(fd);
            continue;
        }
        // Non-blocking, so that Read's loop ends once the device has nothing more instead of
        // waiting.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        // fds_ and ids_ stay parallel: index i holds one device's descriptor and its seat id.
        fds_.push_back(fd);
        ids_.push_back(id);
    }
}

void Keyboards::CloseAll(SeatSession& seat) {
    for (size_t i = 0; i < fds_.size(); ++i) {
        // The grab is released before the device is closed.
        ioctl(fds_[i], EVIOCGRAB, 0);
        seat.CloseDevice(ids_[i]);
        close(fds_[i]);
    }
    fds_.clear();
    ids_.clear();
    mods_ = KMOD_NONE; // keys released while away are never seen
}

// Reads in batches of 32 events until the read returns nothing or fails (EAGAIN on the
// non-blocking descriptor once drained).
void Keyboards::Read(int fd) {
    input_event events[32];
    for (;;) {
        const ssize_t got = read(fd, events, sizeof events);
        if (got <= 0) return;
        // Only whole events are counted.
        for (size_t i = 0; i < static_cast<size_t>(got) / sizeof events[0]; ++i) {
            // Synchronisation and other non-key events are skipped, and so are codes from BTN_MISC
            // up, which are mouse, joystick and other buttons rather than keys.
            if (events[i].type != EV_KEY || events[i].code >= BTN_MISC) continue;
            SDL_Event event = KeyEventOf(events[i], &mods_);
            SDL_PushEvent(&event);
        }
    }
}

} // namespace platform::console
