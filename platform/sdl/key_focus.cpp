#include "platform/sdl/key_focus.h"

namespace platform {

void KeyFocus::Gained(const Uint8* state, int count) {
    focused_ = true;
    // SDL updates its state as it reads the server, before the program takes
    // the events: a press it made up on focus is in it already, whether it
    // is queued before the focus event or after.
    for (int i = 0; state && i < count && i < SDL_NUM_SCANCODES; ++i)
        if (state[i]) fromBefore_.set(static_cast<size_t>(i));
}

bool KeyFocus::Admit(const SDL_KeyboardEvent& event) {
    const auto key = static_cast<size_t>(event.keysym.scancode);
    if (key >= fromBefore_.size()) return focused_;
    if (event.type == SDL_KEYUP) {
        const bool held = fromBefore_.test(key);
        fromBefore_.reset(key);
        pressedHere_.reset(key);
        return !held;
    }
    // A press that comes without the keyboard's focus was not made in the
    // window (SDL's reconciling press can precede the focus event), nor one
    // the window system did not announce as fresh (on X11 the server's
    // repeats of a key held from before, which SDL takes for a press).
    const bool native = nativePress_;
    nativePress_ = false;
    if (!focused_ || (native_ && !event.repeat && !native)) fromBefore_.set(key);
    if (fromBefore_.test(key)) return false;
    // A repeat comes through only after its press did.
    if (event.repeat) return pressedHere_.test(key);
    pressedHere_.set(key);
    return true;
}

} // namespace platform
