// The back ends on Wayland: our own wl_shm buffers in SDL's window
// (platform/wayland/frame_surface.h; SDL's window surface there needs GL),
// a ring of them, each frame drawn into any one the compositor has let go:
// - "wayland": the flipping pair's halves are buffers of the frame's size in
//   its own RGB565 layout, drawn into directly (no copy at all); the
//   compositor scales them into the frame's rectangle;
// - "wayland-xrgb8888": the same where RGB565 is not offered: the
//   presenter's scaler converts each frame into XRGB8888 buffers of the
//   frame's size, which the compositor scales;
// - "wayland-scaled": where the compositor scales nothing, the presenter's
//   scaler writes buffers of the window's size in device pixels, bars
//   included.
// A compositor that goes away ends the run here, with its reason and the
// summary so far, as a lost X server does: no other back end could serve.
#include "platform/presenter/backend_table.h"
#include "platform/run/run_end.h"
#include "platform/run/run_record.h"
#include "platform/wayland/frame_surface.h"

namespace platform {

namespace {

using wayland::FrameSurface;
using wayland::Waited;

// Waits on the compositor as the X11 back ends wait on the X server: cut
// short by a close signal or the time limit, so that a stopped compositor
// cannot hold up the end of the run.
wayland::Polled PollForTheRun(int fd, int timeoutMs) {
    switch (run::WaitOnServer(fd, timeoutMs)) {
    case run::Waited::TimedOut:
        return wayland::Polled::TimedOut;
    case run::Waited::EndDue:
        return wayland::Polled::EndDue;
    default:
        // A hang-up is read too: what the compositor said last (a protocol
        // error) is the reason the user gets.
        return wayland::Polled::Readable;
    }
}

std::unique_ptr<FrameSurface> OpenOn(const ShowTarget& target, BackendMaking* making) {
    if (target.native.system != WindowSystem::Wayland) {
        making->whyNot = "the window is not on Wayland";
        return nullptr;
    }
    wayland::SetConnectionPoll(PollForTheRun);
    std::unique_ptr<FrameSurface> surface =
        FrameSurface::Open(target.native.connection, target.native.surface, &making->whyNot);
    if (!surface) making->fault = true;
    return surface;
}

// Where the frame's rectangle lies in the window (surface units), for the
// compositor to scale the buffers into.
bool PlaceForTheCompositor(FrameSurface& surface, const ScreenFormat& format, const ShowTarget& target,
                           BackendMaking* making) {
    const scaler::FrameRect r = scaler::FitFrame(target.frameWidth, target.frameHeight, target.width, target.height);
    if (r.width <= 0 || r.height <= 0) {
        making->whyNot = "the window is empty";
        return false;
    }
    if (!surface.PlaceScaled(format, target.frameWidth, target.frameHeight, r.x, r.y, r.width, r.height, target.width,
                             target.height, &making->whyNot)) {
        making->fault = true;
        return false;
    }
    return true;
}

// The ring's buffers as both kinds of back end use them.
class Ring {
public:
    explicit Ring(std::unique_ptr<FrameSurface> surface) : surface_(std::move(surface)) {}
    FrameSurface& surface() { return *surface_; }
    const FrameSurface& surface() const { return *surface_; }

    // The buffer the next frame goes into; null with NotNow where the
    // compositor holds them all (slow, or stopped) or the run's end is due.
    uint8_t* Take(Backend::Shown* shown) {
        int buffer = -1;
        const Waited waited = surface_->TakeFree(&buffer);
        if (waited == Waited::Lost) run::EndOnLostServer(surface_->LostReason());
        if (waited != Waited::Done) {
            *shown = Backend::Shown::NotNow;
            return nullptr;
        }
        *shown = Backend::Shown::Yes;
        return surface_->Memory(buffer);
    }
    void Commit() {
        if (!surface_->Commit()) run::EndOnLostServer(surface_->LostReason());
        if (const uint32_t presented = surface_->TakePresented()) {
            run::FramesPresented(presented);
            run::RefreshSeen(surface_->RefreshHz());
        }
    }
    bool OutOfSight() { return surface_->OutOfSight(); }
    void WaitInSight(int ms) {
        if (surface_->WaitInSight(ms) == Waited::Lost) run::EndOnLostServer(surface_->LostReason());
    }

private:
    std::unique_ptr<FrameSurface> surface_;
};

class WaylandDirect final : public Backend {
public:
    WaylandDirect(std::unique_ptr<FrameSurface> surface, const ShowTarget& target)
        : ring_(std::move(surface)), rowBytes_(static_cast<size_t>(target.frameWidth) * 2), rows_(target.frameHeight) {}
    const char* Name() const override { return "wayland"; }

    void* PairMemory(PairHalf half, int* pitch) override {
        FrameSurface& surface = ring_.surface();
        *pitch = surface.pitch();
        if (half == PairHalf::Next) {
            Shown shown;
            return ring_.Take(&shown);
        }
        // Before the first commit, a buffer the first frame is not drawn in.
        const int shownBuffer = surface.Shown();
        return surface.Memory(shownBuffer >= 0 ? shownBuffer : 2);
    }
    bool Holds(const void* memory) const override { return ring_.surface().Holds(memory); }
    Shown Show(const void* pixels, int pitch) override {
        Shown shown;
        uint8_t* to = ring_.Take(&shown);
        if (!to) return shown;
        // A frame drawn before this back end was made: its one copy.
        if (pixels != to) CopyFrameRows(pixels, pitch, to, ring_.surface().pitch(), rowBytes_, rows_);
        ring_.Commit();
        return Shown::Yes;
    }
    bool OutOfSight() override { return ring_.OutOfSight(); }
    void WaitInSight(int ms) override { ring_.WaitInSight(ms); }

private:
    Ring ring_;
    size_t rowBytes_;
    int rows_;
};

// Takes frames from the presenter's scaler, in buffers the compositor
// scales ("wayland-xrgb8888") or of the window's own size ("wayland-scaled").
class WaylandCanvas final : public Backend {
public:
    WaylandCanvas(const char* name, std::unique_ptr<FrameSurface> surface, const Canvas& canvas)
        : name_(name), ring_(std::move(surface)), canvas_(canvas) {}
    const char* Name() const override { return name_; }

    const Canvas* ScaledCanvas() const override { return &canvas_; }
    void* CanvasMemory(int* pitch, Shown* shown) override {
        uint8_t* memory = ring_.Take(shown);
        if (memory) *pitch = ring_.surface().pitch();
        return memory;
    }
    Shown Show(const void*, int) override {
        ring_.Commit();
        return Shown::Yes;
    }
    bool OutOfSight() override { return ring_.OutOfSight(); }
    void WaitInSight(int ms) override { ring_.WaitInSight(ms); }

private:
    const char* name_;
    Ring ring_;
    Canvas canvas_;
};

} // namespace

std::unique_ptr<Backend> MakeWaylandBackend(const ShowTarget& target, BackendMaking* making) {
    if (!target.frameRgb565) {
        making->whyNot = "the frame is not in RGB565";
        return nullptr;
    }
    std::unique_ptr<FrameSurface> surface = OpenOn(target, making);
    if (!surface) return nullptr;
    const wayland::BufferOffer offer = surface->Offer();
    if (!offer.rgb565 || !offer.scales) {
        making->whyNot = offer.rgb565 ? "the compositor scales no buffers (wp_viewporter)"
                                      : "the compositor takes no RGB565 buffers";
        return nullptr;
    }
    if (!PlaceForTheCompositor(*surface, kRgb565, target, making)) return nullptr;
    return std::make_unique<WaylandDirect>(std::move(surface), target);
}

std::unique_ptr<Backend> MakeWaylandXrgbBackend(const ShowTarget& target, BackendMaking* making) {
    std::unique_ptr<FrameSurface> surface = OpenOn(target, making);
    if (!surface) return nullptr;
    const wayland::BufferOffer offer = surface->Offer();
    if (!offer.xrgb8888 || !offer.scales) {
        making->whyNot = offer.xrgb8888 ? "the compositor scales no buffers (wp_viewporter)"
                                        : "the compositor takes no XRGB8888 buffers";
        return nullptr;
    }
    if (!PlaceForTheCompositor(*surface, kXrgb8888, target, making)) return nullptr;
    // The frame's own size: the scaler only converts.
    return std::make_unique<WaylandCanvas>("wayland-xrgb8888", std::move(surface),
                                           Canvas{kXrgb8888, target.frameWidth, target.frameHeight, true});
}

std::unique_ptr<Backend> MakeWaylandScaledBackend(const ShowTarget& target, BackendMaking* making) {
    std::unique_ptr<FrameSurface> surface = OpenOn(target, making);
    if (!surface) return nullptr;
    const wayland::BufferOffer offer = surface->Offer();
    if (!offer.xrgb8888 && !offer.rgb565) {
        making->whyNot = "the compositor takes neither XRGB8888 nor RGB565 buffers";
        return nullptr;
    }
    // At the output's device pixels (kept for this back end's life).
    const int scale = surface->OutputScale();
    const Canvas canvas{offer.xrgb8888 ? kXrgb8888 : kRgb565, target.width * scale, target.height * scale, true};
    if (!surface->PlaceWhole(offer.xrgb8888 ? kXrgb8888 : kRgb565, canvas.width, canvas.height, scale,
                             &making->whyNot)) {
        making->fault = true;
        return nullptr;
    }
    return std::make_unique<WaylandCanvas>("wayland-scaled", std::move(surface), canvas);
}

} // namespace platform
