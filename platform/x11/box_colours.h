// Colours for SDL's message box that show on any X screen. SDL 2.26 hands a
// colour's packed 0xRRGGBB value to X as the pixel itself: right on a 24-bit
// screen only. On an 8-bit (indexed) screen the blue byte becomes a colour
// map index (the box came out orange with an unlabelled black button), on a
// 16-bit one the low half-word a 565 pixel. So the scheme given to SDL holds
// the screen's own pixels for the colours wanted, allocated in the default
// colour map on a connection that stays open while the box is up.
#pragma once

#include <SDL.h>

struct _XDisplay;

namespace platform {

class BoxColours {
public:
    // Connects to the display the box will be shown on ($DISPLAY).
    BoxColours();
    ~BoxColours();
    BoxColours(const BoxColours&) = delete;
    BoxColours& operator=(const BoxColours&) = delete;

    // The scheme, or null (SDL's own) when the screen could not be reached.
    const SDL_MessageBoxColorScheme* Scheme() const { return ready_ ? &scheme_ : nullptr; }

private:
    _XDisplay* display_ = nullptr;
    SDL_MessageBoxColorScheme scheme_{};
    bool ready_ = false;
};

} // namespace platform
