#include "platform/wayland/window_link.h"

#include <wayland-client.h>

#include "platform/wayland/connection_watch.h"
#include "platform/wayland/shm_buffers.h"
#include "viewporter-client-protocol.h"

namespace platform::wayland {

namespace {

constexpr int kAnswerMs = 1000;

// The link now in use, for the surface it was made for.
std::weak_ptr<WindowLink> g_link;
wl_surface* g_linkSurface = nullptr;

} // namespace

std::shared_ptr<WindowLink> WindowLink::Of(wl_display* display, wl_surface* surface, std::string* whyNot) {
    std::shared_ptr<WindowLink> link = g_link.lock();
    if (link && g_linkSurface == surface && link->display_ == display) return link;
    link.reset(new WindowLink);
    link->display_ = display;
    link->surface_ = surface;
    link->queue_ = wl_display_create_queue(display);
    if (!link->queue_ || !BindGlobals(display, link->queue_, &link->globals_, kAnswerMs)) {
        *whyNot = "the compositor did not answer";
        return nullptr;
    }
    if (!link->globals_.shm || !link->globals_.compositor) {
        *whyNot = "the compositor offers no shared-memory buffers";
        return nullptr;
    }
    WatchConnection(display);
    g_link = link;
    g_linkSurface = surface;
    return link;
}

WindowLink::~WindowLink() {
    // What SDL's surface shows stays until the next back end's first
    // commit: a null buffer there would unmap the window, and an xdg
    // surface must then be configured anew before it takes a buffer again.
    if (viewport_) wp_viewport_destroy(viewport_);
    black_.reset();
    ReleaseGlobals(&globals_);
    if (queue_) {
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }
}

bool WindowLink::CoverBlack(int width, int height) {
    if (!globals_.viewporter) return false;
    if (!black_) {
        // One pixel, zero: black in XRGB8888.
        auto black = std::make_unique<ShmBuffers>();
        std::string why;
        if (!black->Make(*this, 1, 1, 1, WL_SHM_FORMAT_XRGB8888, 4, &why)) return false;
        black_ = std::move(black);
    }
    if (!ScaleOver(width, height)) return false;
    wl_surface_attach(surface_, black_->Buffer(0), 0, 0);
    wl_surface_set_buffer_scale(surface_, 1);
    wl_surface_damage(surface_, 0, 0, width, height);
    wl_surface_commit(surface_);
    return true;
}

bool WindowLink::ScaleOver(int width, int height) {
    if (!globals_.viewporter) return false;
    if (!viewport_) viewport_ = wp_viewporter_get_viewport(globals_.viewporter, surface_);
    wp_viewport_set_destination(viewport_, width, height);
    scaling_ = true;
    return true;
}

void WindowLink::Uncover() {
    if (!scaling_) return;
    // The back end's own buffer replaces the black pixel with its first
    // commit (never a null buffer: that would unmap the window).
    wp_viewport_set_destination(viewport_, -1, -1);
    scaling_ = false;
}

bool WindowLink::Lost() const { return wl_display_get_error(display_) != 0; }

std::string WindowLink::LostReason() const {
    WatchConnection(display_);
    const std::string why = ConnectionLost();
    // A write that found the socket closed (EPIPE) leaves no error on the
    // display until a read fails too.
    return why.empty() ? "the connection to the compositor was lost" : why;
}

} // namespace platform::wayland
