// Is there a Wayland compositor the program can run on? Asked with a
// connection of its own before SDL's video starts: SDL 2.26 crashes in its
// start-up on a compositor without a seat, and its window surface cannot
// serve without GL, so the program hands SDL a compositor only where our own
// wl_shm buffers and SDL's keys both work.
#pragma once

#include <string>

namespace platform::wayland {

struct CompositorOffer {
    std::string socket;    // the socket's path; empty where none is named or found
    bool answered = false; // a compositor answered on it
    bool seat = false;
    bool shm = false;
    bool rgb565 = false, xrgb8888 = false; // wl_shm formats offered
    bool viewporter = false;
    bool subcompositor = false;
    int outputScale = 1; // the largest scale of its outputs

    bool CanServe() const { return answered && seat && shm && (rgb565 || xrgb8888); }
    // Why a compositor that answered cannot serve ("it offers no seat").
    std::string WhyNot() const;
};

// The socket WAYLAND_DISPLAY names (a path, or a name in XDG_RUNTIME_DIR),
// else $XDG_RUNTIME_DIR/wayland-0, where such a socket exists; else empty.
std::string CompositorSocket();
// The compositor at CompositorSocket(), asked once per process (the answer
// is kept); a compositor that does not answer within a second did not.
const CompositorOffer& ProbeCompositor();
// The compositor at CompositorSocket() asked anew, on a connection of its own.
CompositorOffer AskCompositor();

} // namespace platform::wayland
