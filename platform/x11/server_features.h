// What the X server behind an SDL window offers for presentation: whether it
// is on this machine with MIT-SHM (our own shared-memory images serve), and
// whether it has a GPU's direct rendering (DRI3 or DRI2). Asking costs no
// more than a look at the extensions the connection already knows.
#pragma once

struct SDL_Window;

namespace platform {

struct XServerFeatures {
    bool localSharedMemory = false;
    bool directRendering = false;
};

// False when the window is not on X11.
bool XServerFeaturesOf(SDL_Window* window, XServerFeatures* features);

} // namespace platform
