#include "platform/wayland/compositor_probe.h"

#include <sys/stat.h>
#include <wayland-client.h>

#include <cstdlib>

#include "platform/wayland/globals.h"

namespace platform::wayland {

namespace {

constexpr int kAnswerMs = 1000;

} // namespace

CompositorOffer AskCompositor() {
    CompositorOffer offer;
    offer.socket = CompositorSocket();
    if (offer.socket.empty()) return offer;
    wl_display* display = wl_display_connect(offer.socket.c_str());
    if (!display) return offer;
    wl_event_queue* queue = wl_display_create_queue(display);
    Globals globals;
    offer.answered = queue && BindGlobals(display, queue, &globals, kAnswerMs, WithOutputs::Yes);
    offer.outputScale = globals.OutputScale();
    offer.seat = globals.seat;
    offer.shm = globals.shm != nullptr;
    offer.rgb565 = globals.rgb565;
    offer.xrgb8888 = globals.xrgb8888;
    offer.viewporter = globals.viewporter != nullptr;
    offer.subcompositor = globals.subcompositor != nullptr;
    ReleaseGlobals(&globals);
    if (queue) wl_event_queue_destroy(queue);
    wl_display_disconnect(display);
    return offer;
}

std::string CompositorSocket() {
    // libwayland's own rule, checked here first so that it never complains
    // on stderr about a runtime folder nobody needs without Wayland.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::string path;
    if (name && name[0] == '/') {
        path = name;
    } else {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || runtime[0] != '/') return {};
        path = std::string(runtime) + "/" + (name && *name ? name : "wayland-0");
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    return path;
}

std::string CompositorOffer::WhyNot() const {
    if (!answered) return "the compositor at " + socket + " did not answer";
    if (!seat) return "the compositor at " + socket + " has no seat (no keyboard can reach the program)";
    if (!shm) return "the compositor at " + socket + " offers no shared-memory buffers (wl_shm)";
    if (!rgb565 && !xrgb8888) return "the compositor at " + socket + " takes neither RGB565 nor XRGB8888 buffers";
    return {};
}

const CompositorOffer& ProbeCompositor() {
    static const CompositorOffer offer = AskCompositor();
    return offer;
}

} // namespace platform::wayland
