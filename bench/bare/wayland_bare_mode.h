// What the bare Wayland presenter does with each frame, and which of its
// modes matches the program's back end on a compositor: the program takes
// "wayland" where RGB565 buffers can be scaled by the compositor, else
// "wayland-xrgb8888" where XRGB8888 ones can, else "wayland-scaled" (its
// own scaler into buffers of the window's size). Kept apart from the client
// so that the choice is tested without a compositor.
#pragma once

#include <cstring>

namespace bare {

enum class WaylandMode {
    Copy,    // output-sized XRGB8888 buffers, one memcpy each
    Compose, // the frame's work into 640x480 RGB565 buffers, scaled by the compositor
    Convert, // the same work, then converted into 640x480 XRGB8888 buffers, scaled by the compositor
    Scale,   // the same work, then scaled into output-sized XRGB8888 buffers
    Match,   // whichever of the three above the program's back end would do here
};

// What the compositor offers: wl_shm formats, and wp_viewporter with
// subsurfaces (the program needs both to let the compositor scale).
struct WaylandOffer {
    bool rgb565 = false, xrgb8888 = false, scales = false;
};

// The mode the program's back end on this compositor matches, in the
// program's own order of back ends; Match where there is none (the
// program's scaler into RGB565 buffers, on a compositor with neither
// XRGB8888 nor a scaler, has no bare mode).
inline WaylandMode MatchingMode(const WaylandOffer& offer) {
    if (offer.rgb565 && offer.scales) return WaylandMode::Compose;
    if (offer.xrgb8888 && offer.scales) return WaylandMode::Convert;
    if (offer.xrgb8888) return WaylandMode::Scale;
    return WaylandMode::Match;
}

inline const char* ModeName(WaylandMode mode) {
    switch (mode) {
    case WaylandMode::Copy:
        return "copy";
    case WaylandMode::Compose:
        return "compose";
    case WaylandMode::Convert:
        return "convert";
    case WaylandMode::Scale:
        return "scale";
    default:
        return "match";
    }
}

// The program's back end that a mode stands beside.
inline const char* ProgramBackend(WaylandMode mode) {
    switch (mode) {
    case WaylandMode::Compose:
        return "wayland";
    case WaylandMode::Convert:
        return "wayland-xrgb8888";
    case WaylandMode::Scale:
        return "wayland-scaled";
    default:
        return "";
    }
}

// False for a name that is no mode.
inline bool ParseMode(const char* name, WaylandMode* mode) {
    for (WaylandMode m :
         {WaylandMode::Copy, WaylandMode::Compose, WaylandMode::Convert, WaylandMode::Scale, WaylandMode::Match}) {
        if (std::strcmp(name, ModeName(m)) == 0) {
            *mode = m;
            return true;
        }
    }
    return false;
}

} // namespace bare
