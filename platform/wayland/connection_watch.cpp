/*
 * Remembers one wl_display and reports, from libwayland's stored error, why it failed: a protocol
 * error names the interface and the code, and any other error gives its strerror text.
 */
#include "platform/wayland/connection_watch.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>

namespace platform::wayland {

namespace {

wl_display* g_watched = nullptr;

} // namespace

void WatchConnection(wl_display* display) { g_watched = display; }

void ForgetConnection() { g_watched = nullptr; }

std::string ConnectionLost() {
    if (!g_watched) return {};
    const int error = wl_display_get_error(g_watched);
    if (!error) return {};
    // EPROTO means the compositor sent a protocol error, whose interface and code libwayland
    // keeps.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        const uint32_t code = wl_display_get_protocol_error(g_watched, &interface, &id);
        return std::string("the compositor ended the connection for a protocol error (") +
               (interface ? interface->name : "?") + " error " + std::to_string(code) + ")";
    }
    return std::string("the connection to the compositor was lost (") + std::strerror(error) + ")";
}

} // namespace platform::wayland
