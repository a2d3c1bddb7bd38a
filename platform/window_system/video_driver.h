// Which window system SDL's video runs on. SDL 2.26 tries X11 first and
// would take Wayland only where no X server answers, and it crashes on a
// compositor without a seat; so the program asks the compositor itself
// first (platform/wayland/compositor_probe.h):
// - SDL_VIDEODRIVER set by the user is obeyed as it is;
// - a compositor that can serve (a seat, wl_shm in RGB565 or XRGB8888)
//   gets the screen, X11 only where SDL's Wayland driver fails;
// - a compositor that answers but cannot serve is said in one line, and
//   only X11 is tried (the program ends with 1 where that fails too);
// - no compositor and no X display: the console (platform/console/), SDL on
//   its dummy driver, where a DRM device can drive a screen; where devices
//   exist but none can, that is said and only X11 is tried; with no DRM
//   device at all, SDL's own order.
// - no compositor: SDL's own order.
#pragma once

#include <string>

namespace platform {

struct VideoDriverChoice {
    // For SDL_HINT_VIDEODRIVER; empty: SDL's own choice (or the user's).
    std::string hint;
    // The line said on stderr before video starts; empty when all is well.
    std::string note;
    // The compositor's socket where the program runs on Wayland; empty on
    // any other window system.
    std::string waylandSocket;
};

// Made once per process.
const VideoDriverChoice& ChooseVideoDriver();

} // namespace platform
