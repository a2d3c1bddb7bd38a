// The back ends on Wayland: our own wl_shm buffers in SDL's window
// (platform/wayland/frame_surface.h; SDL's window surface there needs GL):
// - "wayland": the flipping pair is two buffers of the frame's size in its
//   own RGB565 layout, drawn into directly (no copy at all); the compositor
//   scales them into the frame's rectangle;
// - "wayland-xrgb8888": the same where RGB565 is not offered: the
//   presenter's scaler converts each frame into XRGB8888 buffers of the
//   frame's size, which the compositor scales;
// - "wayland-scaled": where the compositor scales nothing, the presenter's
//   scaler writes buffers of the window's size in device pixels, bars
//   included.
#include "platform/presenter/backend_table.h"
#include "platform/wayland/frame_surface.h"

namespace platform {

namespace {

using wayland::FrameSurface;
using wayland::Waited;

constexpr ScreenFormat kXrgb8888{32, 24, true, 0xFF0000, 0x00FF00, 0x0000FF, 0};

std::unique_ptr<FrameSurface> OpenOn(const ShowTarget& target, BackendMaking* making) {
    if (target.native.system != WindowSystem::Wayland) {
        making->whyNot = "the window is not on Wayland";
        return nullptr;
    }
    std::unique_ptr<FrameSurface> surface =
        FrameSurface::Open(target.native.connection, target.native.surface, &making->whyNot);
    if (!surface) making->fault = true;
    return surface;
}

// Where the frame's rectangle lies in the window (surface units), for the
// compositor to scale the buffers into.
bool PlaceForTheCompositor(FrameSurface& surface, FrameSurface::Format format, const ShowTarget& target,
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

Backend::Shown Missed(FrameSurface& surface, Waited waited, std::string* trouble) {
    if (waited == Waited::TimedOut) return Backend::Shown::NotNow;
    *trouble = surface.LostReason();
    return Backend::Shown::Broken;
}

class WaylandDirect final : public Backend {
public:
    WaylandDirect(std::unique_ptr<FrameSurface> surface, const ShowTarget& target)
        : surface_(std::move(surface)),
          rowBytes_(static_cast<size_t>(target.frameWidth) * 2),
          rows_(target.frameHeight) {}
    const char* Name() const override { return "wayland"; }

    void* PairMemory(PairHalf half, int* pitch) override {
        *pitch = surface_->pitch();
        if (half == PairHalf::Shown) return surface_->Memory(surface_->Shown() < 0 ? 1 : surface_->Shown());
        const int next = surface_->Next();
        return surface_->WaitFree(next) == Waited::Done ? surface_->Memory(next) : nullptr;
    }
    bool Holds(const void* memory) const override { return surface_->Holds(memory); }
    Shown Show(const void* pixels, int pitch) override {
        const int next = surface_->Next();
        const Waited waited = surface_->WaitFree(next);
        if (waited != Waited::Done) return Missed(*surface_, waited, &trouble_);
        // A frame drawn before this back end was made: its one copy.
        uint8_t* to = surface_->Memory(next);
        if (pixels != to) CopyFrameRows(pixels, pitch, to, surface_->pitch(), rowBytes_, rows_);
        if (!surface_->Commit(next)) return Break(surface_->LostReason());
        return Shown::Yes;
    }

private:
    std::unique_ptr<FrameSurface> surface_;
    size_t rowBytes_;
    int rows_;
};

// Takes frames from the presenter's scaler, in buffers the compositor
// scales ("wayland-xrgb8888") or of the window's own size ("wayland-scaled").
class WaylandCanvas final : public Backend {
public:
    WaylandCanvas(const char* name, std::unique_ptr<FrameSurface> surface, const Canvas& canvas)
        : name_(name), surface_(std::move(surface)), canvas_(canvas) {}
    const char* Name() const override { return name_; }

    const Canvas* ScaledCanvas() const override { return &canvas_; }
    void* CanvasMemory(int* pitch, Shown* shown) override {
        const int next = surface_->Next();
        const Waited waited = surface_->WaitFree(next);
        if (waited != Waited::Done) {
            *shown = Missed(*surface_, waited, &trouble_);
            return nullptr;
        }
        *pitch = surface_->pitch();
        return surface_->Memory(next);
    }
    Shown Show(const void*, int) override {
        if (!surface_->Commit(surface_->Next())) return Break(surface_->LostReason());
        return Shown::Yes;
    }

private:
    const char* name_;
    std::unique_ptr<FrameSurface> surface_;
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
    if (!PlaceForTheCompositor(*surface, FrameSurface::Format::Rgb565, target, making)) return nullptr;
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
    if (!PlaceForTheCompositor(*surface, FrameSurface::Format::Xrgb8888, target, making)) return nullptr;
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
    if (!surface->PlaceWhole(offer.xrgb8888 ? FrameSurface::Format::Xrgb8888 : FrameSurface::Format::Rgb565,
                             canvas.width, canvas.height, scale, &making->whyNot)) {
        making->fault = true;
        return nullptr;
    }
    return std::make_unique<WaylandCanvas>("wayland-scaled", std::move(surface), canvas);
}

} // namespace platform
