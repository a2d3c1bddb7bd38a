#include "platform/window_system/video_driver.h"

#include <cstdlib>
#include <cstring>

#include "platform/console/console.h"
#include "platform/wayland/compositor_probe.h"

namespace platform {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// No display server: the console, where a DRM device can drive a screen.
// SDL then runs on its dummy driver and the console unit shows the frames;
// SDL's own KMSDRM driver is kept out where a device exists (it would take
// the device and load a GL stack), and SDL's own order stays where none does.
VideoDriverChoice OnConsole() {
    VideoDriverChoice choice;
    const console::Offer& offer = console::Probe();
    if (offer.CanServe()) {
        choice.hint = "dummy";
        console::Choose();
    } else if (offer.anyDevice) {
        choice.hint = "x11";
        choice.note = std::string("cannot run on ") + console::kName + ": " + offer.whyNot;
    }
    return choice;
}

VideoDriverChoice Choose() {
    VideoDriverChoice choice;
    if (Set("SDL_VIDEODRIVER")) {
        // The user's list, as SDL reads it; Wayland where it comes first.
        const std::string asked = std::getenv("SDL_VIDEODRIVER");
        if (asked.compare(0, asked.find(','), "wayland") == 0) choice.waylandSocket = wayland::CompositorSocket();
        return choice;
    }
    const wayland::CompositorOffer& offer = wayland::ProbeCompositor();
    if (offer.socket.empty() && !Set("DISPLAY")) return OnConsole();
    if (offer.socket.empty()) return choice;
    if (offer.CanServe()) {
        choice.hint = "wayland,x11";
        choice.waylandSocket = offer.socket;
        return choice;
    }
    choice.hint = "x11";
    choice.note =
        "cannot run on Wayland: " + offer.WhyNot() +
        (Set("DISPLAY") ? "; trying X11 on " + std::string(std::getenv("DISPLAY")) : "; no X11 display either");
    return choice;
}

} // namespace

const VideoDriverChoice& ChooseVideoDriver() {
    static const VideoDriverChoice choice = Choose();
    return choice;
}

} // namespace platform
