// The presenter's back ends on Wayland: our own wl_shm buffers on SDL's
// surface (SDL's window surface there needs GL), sent as fast as the
// compositor lets them go (wl_buffer.release; no frame callback caps the
// rate, as none does on X11):
// - "wayland": the flipping pair is two 640x480 RGB565 buffers, the frame's
//   own layout, drawn into directly (no copy at all); the compositor scales
//   them to the window through wp_viewporter;
// - "wayland-xrgb8888": the same where RGB565 is not offered: each frame is
//   converted into XRGB8888 buffers of the frame's size;
// - "wayland-scaled": where wp_viewporter is missing, the program's own
//   scaler writes buffers of the window's size in device pixels, with the
//   bars in them.
// The first two show the frame on a subsurface in the frame's rectangle
// above SDL's surface, which holds one black pixel scaled over the window:
// black bars whatever the compositor's own fill, and no bars to draw.
#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <climits>
#include <cstring>

#include "platform/present/frame_scaler.h"
#include "platform/screen/backend.h"
#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/wayland_backends.h"
#include "platform/wayland/window_link.h"
#include "viewporter-client-protocol.h"

namespace platform {

namespace {

using wayland::ShmBuffers;
using wayland::Waited;
using wayland::WindowLink;

// A buffer the compositor has not let go within this long is a slow
// compositor (the frame is given up and the next one waits again).
constexpr int kReleaseWaitMs = 1000;
constexpr int kBufferCount = 2;

enum class Kind { Direct, Converted, Scaled };

std::shared_ptr<WindowLink> LinkOf(const ShowTarget& target, std::string* whyNot, bool* fault) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(target.window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        *whyNot = "the window is not on Wayland";
        return nullptr;
    }
    std::shared_ptr<WindowLink> link = WindowLink::Of(info.info.wl.display, info.info.wl.surface, whyNot);
    if (!link) *fault = true;
    return link;
}

class WaylandBuffers final : public Backend {
public:
    WaylandBuffers(Kind kind, std::shared_ptr<WindowLink> link) : kind_(kind), link_(std::move(link)) {}
    ~WaylandBuffers() override {
        if (viewport_) wp_viewport_destroy(viewport_);
        if (subsurface_) wl_subsurface_destroy(subsurface_);
        if (child_) wl_surface_destroy(child_);
        wl_display_flush(link_->display());
    }
    const char* Name() const override {
        switch (kind_) {
        case Kind::Direct: return "wayland";
        case Kind::Converted: return "wayland-xrgb8888";
        case Kind::Scaled: return "wayland-scaled";
        }
        return "wayland";
    }

    bool Configure(const ShowTarget& target, std::string* whyNot) {
        const wayland::Globals& g = link_->globals();
        frameWidth_ = target.frameWidth;
        frameHeight_ = target.frameHeight;
        windowWidth_ = target.width;
        windowHeight_ = target.height;
        frameRgb565_ = target.frameRgb565;
        rowBytes_ = static_cast<size_t>(target.frameWidth) * 2;
        if (kind_ == Kind::Scaled) return FitScaled(g.OutputScale(), whyNot);
        // The frame's rectangle, in surface units; the compositor scales the
        // buffer into it at the output's own pixels (HiDPI included).
        const present::FrameRect r = present::FitFrame(frameWidth_, frameHeight_, windowWidth_, windowHeight_);
        if (r.width <= 0 || r.height <= 0) {
            *whyNot = "the window is empty";
            return false;
        }
        if (kind_ == Kind::Direct) {
            if (!buffers_->Make(*link_, kBufferCount, frameWidth_, frameHeight_, WL_SHM_FORMAT_RGB565, 2, whyNot))
                return false;
        } else {
            present::OutputFormat word; // XRGB8888 as 32-bit words
            if (!scaler_.Configure(frameWidth_, frameHeight_, target.frameRgb565, frameWidth_, frameHeight_, word) ||
                !buffers_->Make(*link_, kBufferCount, frameWidth_, frameHeight_, WL_SHM_FORMAT_XRGB8888, 4, whyNot))
                return false;
        }
        if (!link_->CoverBlack(windowWidth_, windowHeight_)) {
            *whyNot = "the window's black ground could not be made";
            return false;
        }
        child_ = wl_compositor_create_surface(g.compositor);
        subsurface_ = wl_subcompositor_get_subsurface(g.subcompositor, child_, link_->surface());
        // Its commits show at once, without one of SDL's surface.
        wl_subsurface_set_desync(subsurface_);
        wl_subsurface_set_position(subsurface_, r.x, r.y);
        // Pointer and keys stay SDL's: the frame takes no input.
        wl_region* none = wl_compositor_create_region(g.compositor);
        wl_surface_set_input_region(child_, none);
        wl_region_destroy(none);
        viewport_ = wp_viewporter_get_viewport(g.viewporter, child_);
        wp_viewport_set_destination(viewport_, r.width, r.height);
        // The position takes effect with the parent's next commit.
        wl_surface_commit(link_->surface());
        wl_display_flush(link_->display());
        return true;
    }

    void* PairMemory(PairHalf half, int* pitch) override {
        if (kind_ != Kind::Direct) return nullptr;
        *pitch = buffers_->pitch();
        if (half == PairHalf::Shown) return buffers_->Pixels(shown_ < 0 ? 1 : shown_);
        const int next = Next();
        return WaitFree(next) == Waited::Done ? buffers_->Pixels(next) : nullptr;
    }
    bool Holds(const void* memory) const override { return kind_ == Kind::Direct && buffers_->Holds(memory); }

    Shown Show(const void* pixels, int pitch) override {
        if (link_->Lost()) return Break(link_->LostReason());
        if (kind_ == Kind::Scaled) {
            // A new output scale means buffers of another size.
            const int scale = link_->globals().OutputScale();
            std::string why;
            if (scale != scale_ && !FitScaled(scale, &why)) return Break(why);
        }
        const int next = Next();
        switch (WaitFree(next)) {
        case Waited::Done: break;
        case Waited::TimedOut: return Shown::NotNow;
        case Waited::Lost: return Break(link_->LostReason());
        }
        uint8_t* to = buffers_->Pixels(next);
        switch (kind_) {
        case Kind::Direct:
            // A frame drawn before this back end was made: its one copy.
            if (pixels != to) CopyFrameRows(pixels, pitch, to, buffers_->pitch(), rowBytes_, frameHeight_);
            break;
        case Kind::Converted: scaler_.ScaleRect(pixels, pitch, to, buffers_->pitch()); break;
        case Kind::Scaled:
            if (!barsWritten_[next]) {
                scaler_.WriteBars(to, buffers_->pitch());
                barsWritten_[next] = true;
            }
            scaler_.Scale(pixels, pitch, to, buffers_->pitch());
            break;
        }
        wl_surface* surface = child_ ? child_ : link_->surface();
        wl_surface_attach(surface, buffers_->Buffer(next), 0, 0);
        // Set with every commit: what SDL or an earlier back end set on the
        // surface must not scale our buffer again.
        wl_surface_set_buffer_scale(surface, kind_ == Kind::Scaled ? scale_ : 1);
        wl_surface_damage(surface, 0, 0, INT_MAX, INT_MAX);
        wl_surface_commit(surface);
        buffers_->Sent(next);
        shown_ = next;
        if (wl_display_flush(link_->display()) < 0 && link_->Lost()) return Break(link_->LostReason());
        return Shown::Yes;
    }

private:
    int Next() const { return shown_ < 0 ? 0 : (shown_ + 1) % buffers_->count(); }
    Waited WaitFree(int i) {
        return link_->Wait([&] { return !buffers_->Busy(i); }, kReleaseWaitMs);
    }

    // Buffers of the window's size at `scale` device pixels per unit.
    bool FitScaled(int scale, std::string* whyNot) {
        const wayland::Globals& g = link_->globals();
        present::OutputFormat output;
        uint32_t format = WL_SHM_FORMAT_XRGB8888;
        if (!g.xrgb8888) {
            output.kind = present::OutputFormat::Kind::Rgb565;
            format = WL_SHM_FORMAT_RGB565;
        }
        const int width = windowWidth_ * scale, height = windowHeight_ * scale;
        buffers_ = std::make_unique<ShmBuffers>();
        barsWritten_[0] = barsWritten_[1] = false;
        shown_ = -1;
        scale_ = scale;
        link_->Uncover();
        return scaler_.Configure(frameWidth_, frameHeight_, frameRgb565_, width, height, output) &&
               buffers_->Make(*link_, kBufferCount, width, height, format, output.BytesPerPixel(), whyNot);
    }

    Kind kind_;
    std::shared_ptr<WindowLink> link_;
    std::unique_ptr<ShmBuffers> buffers_ = std::make_unique<ShmBuffers>();
    present::FrameScaler scaler_;
    wl_surface* child_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    bool frameRgb565_ = true;
    size_t rowBytes_ = 0;
    int shown_ = -1;
    int scale_ = 1;
    bool barsWritten_[kBufferCount] = {false, false};
};

std::unique_ptr<Backend> Make(Kind kind, const ShowTarget& target, std::string* whyNot, bool* fault) {
    std::shared_ptr<WindowLink> link = LinkOf(target, whyNot, fault);
    if (!link) return nullptr;
    const wayland::Globals& g = link->globals();
    auto lacks = [&](const char* what) {
        *whyNot = std::string("the compositor offers no ") + what;
        return nullptr;
    };
    switch (kind) {
    case Kind::Direct:
        if (!target.frameRgb565) {
            *whyNot = "the frame is not in RGB565";
            return nullptr;
        }
        if (!g.rgb565) return lacks("RGB565 buffers");
        if (!g.viewporter || !g.subcompositor) return lacks("scaling of buffers (wp_viewporter)");
        break;
    case Kind::Converted:
        if (!g.xrgb8888) return lacks("XRGB8888 buffers");
        if (!g.viewporter || !g.subcompositor) return lacks("scaling of buffers (wp_viewporter)");
        break;
    case Kind::Scaled:
        if (!g.xrgb8888 && !g.rgb565) return lacks("RGB565 or XRGB8888 buffers");
        break;
    }
    auto backend = std::make_unique<WaylandBuffers>(kind, std::move(link));
    if (!backend->Configure(target, whyNot)) {
        *fault = true;
        return nullptr;
    }
    return backend;
}

} // namespace

std::unique_ptr<Backend> MakeWaylandBackend(const ShowTarget& target, std::string* whyNot, bool* fault) {
    return Make(Kind::Direct, target, whyNot, fault);
}
std::unique_ptr<Backend> MakeWaylandConvertedBackend(const ShowTarget& target, std::string* whyNot, bool* fault) {
    return Make(Kind::Converted, target, whyNot, fault);
}
std::unique_ptr<Backend> MakeWaylandScaledBackend(const ShowTarget& target, std::string* whyNot, bool* fault) {
    return Make(Kind::Scaled, target, whyNot, fault);
}

} // namespace platform
