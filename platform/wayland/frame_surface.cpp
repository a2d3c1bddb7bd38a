#include "platform/wayland/frame_surface.h"

#include <wayland-client.h>

#include <climits>

#include "platform/wayland/compositor_probe.h"
#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/window_link.h"
#include "viewporter-client-protocol.h"

namespace platform::wayland {

namespace {

// A buffer the compositor has not let go within this long is a slow
// compositor (the frame is given up and the next one waits again).
constexpr int kReleaseWaitMs = 1000;

} // namespace

struct FrameSurface::Child {
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_subsurface* subsurface = nullptr;
    wp_viewport* viewport = nullptr;
    ~Child() {
        if (viewport) wp_viewport_destroy(viewport);
        if (subsurface) wl_subsurface_destroy(subsurface);
        if (surface) wl_surface_destroy(surface);
        wl_display_flush(display);
    }
};

std::unique_ptr<FrameSurface> FrameSurface::Open(void* display, uintptr_t surface, std::string* whyNot) {
    std::shared_ptr<WindowLink> link =
        WindowLink::Of(static_cast<wl_display*>(display), reinterpret_cast<wl_surface*>(surface), whyNot);
    if (!link) return nullptr;
    std::unique_ptr<FrameSurface> self(new FrameSurface);
    self->link_ = std::move(link);
    return self;
}

FrameSurface::~FrameSurface() {
    // The subsurface goes before its buffers, and both before the link.
    child_.reset();
    buffers_.reset();
}

BufferOffer FrameSurface::Offer() const {
    const Globals& g = link_->globals();
    return BufferOffer{g.rgb565, g.xrgb8888, g.viewporter && g.subcompositor};
}

int FrameSurface::OutputScale() const {
    // Asked on a connection of our own (see BindGlobals).
    return AskCompositor().outputScale;
}

bool FrameSurface::MakeBuffers(Format format, int width, int height, std::string* whyNot) {
    buffers_ = std::make_unique<ShmBuffers>();
    return format == Format::Rgb565
               ? buffers_->Make(*link_, kBuffers, width, height, WL_SHM_FORMAT_RGB565, 2, whyNot)
               : buffers_->Make(*link_, kBuffers, width, height, WL_SHM_FORMAT_XRGB8888, 4, whyNot);
}

bool FrameSurface::PlaceScaled(Format format, int bufferWidth, int bufferHeight, int x, int y, int width, int height,
                               int windowWidth, int windowHeight, std::string* whyNot) {
    const Globals& g = link_->globals();
    if (!MakeBuffers(format, bufferWidth, bufferHeight, whyNot)) return false;
    if (!link_->CoverBlack(windowWidth, windowHeight)) {
        *whyNot = "the window's black ground could not be made";
        return false;
    }
    child_ = std::make_unique<Child>();
    child_->display = link_->display();
    child_->surface = wl_compositor_create_surface(g.compositor);
    child_->subsurface = wl_subcompositor_get_subsurface(g.subcompositor, child_->surface, link_->surface());
    // Its commits show at once, without one of SDL's surface.
    wl_subsurface_set_desync(child_->subsurface);
    wl_subsurface_set_position(child_->subsurface, x, y);
    // Pointer and keys stay SDL's: the frame takes no input.
    wl_region* none = wl_compositor_create_region(g.compositor);
    wl_surface_set_input_region(child_->surface, none);
    wl_region_destroy(none);
    child_->viewport = wp_viewporter_get_viewport(g.viewporter, child_->surface);
    wp_viewport_set_destination(child_->viewport, width, height);
    // The position takes effect with the parent's next commit.
    wl_surface_commit(link_->surface());
    wl_display_flush(link_->display());
    return true;
}

bool FrameSurface::PlaceWhole(Format format, int width, int height, int scale, std::string* whyNot) {
    scale_ = scale;
    link_->Uncover();
    return MakeBuffers(format, width, height, whyNot);
}

int FrameSurface::pitch() const { return buffers_->pitch(); }

uint8_t* FrameSurface::Memory(int buffer) const { return buffers_->Pixels(buffer); }

bool FrameSurface::Holds(const void* memory) const { return buffers_ && buffers_->Holds(memory); }

Waited FrameSurface::WaitFree(int buffer) {
    if (link_->Lost()) return Waited::Lost;
    return link_->Wait([&] { return !buffers_->Busy(buffer); }, kReleaseWaitMs);
}

bool FrameSurface::Commit(int buffer) {
    wl_surface* surface = child_ ? child_->surface : link_->surface();
    wl_surface_attach(surface, buffers_->Buffer(buffer), 0, 0);
    // Set with every commit: what SDL or an earlier back end set on the
    // surface must not scale our buffer again.
    wl_surface_set_buffer_scale(surface, child_ ? 1 : scale_);
    wl_surface_damage(surface, 0, 0, INT_MAX, INT_MAX);
    wl_surface_commit(surface);
    buffers_->Sent(buffer);
    shown_ = buffer;
    return wl_display_flush(link_->display()) >= 0 || !link_->Lost();
}

bool FrameSurface::Lost() const { return link_->Lost(); }

std::string FrameSurface::LostReason() const { return link_->LostReason(); }

} // namespace platform::wayland
