#include "platform/wayland/frame_surface.h"

#include <wayland-client.h>

#include <time.h>

#include <algorithm>
#include <climits>

#include "platform/wayland/compositor_probe.h"
#include "platform/wayland/frame_placement.h"
#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/window_link.h"
#include "presentation-time-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace platform::wayland {

namespace {

// A buffer the compositor has not let go within this long is a slow
// compositor (the frame is given up and the next one waits again).
constexpr int kReleaseWaitMs = 1000;
// A frame callback not done within this long, while the compositor goes on
// letting our buffers go, means the window is seen nowhere: about fifteen
// refreshes at 60 Hz, so that a busy compositor is not taken for one that
// hides the window.
constexpr long long kOutOfSightMs = 250;
// A compositor that has answered this many feedbacks over this long, and
// none "presented", is taken never to say it (sway's headless output): each
// feedback costs both sides a little with every frame. One that presents
// says so within a few refreshes.
constexpr uint32_t kDiscardedForNever = 100;
constexpr long long kNeverSaidMs = 500;

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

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
    // Nothing of ours may be answered once we are gone: the queue is the
    // link's, which the next back end keeps.
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    for (struct wp_presentation_feedback* feedback : feedbacks_) wp_presentation_feedback_destroy(feedback);
    if (frameSource_) wl_proxy_wrapper_destroy(frameSource_);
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

bool FrameSurface::MakeBuffers(const ScreenFormat& format, int width, int height, std::string* whyNot) {
    buffers_ = std::make_unique<ShmBuffers>();
    // wl_shm's names of the two layouts the compositor is asked for.
    if (format == kRgb565) return buffers_->Make(*link_, kBuffers, width, height, WL_SHM_FORMAT_RGB565, 2, whyNot);
    if (format == kXrgb8888) return buffers_->Make(*link_, kBuffers, width, height, WL_SHM_FORMAT_XRGB8888, 4, whyNot);
    *whyNot = "no wl_shm format is asked for in that layout";
    return false;
}

bool FrameSurface::PlaceScaled(const ScreenFormat& format, int bufferWidth, int bufferHeight, int x, int y, int width,
                               int height, int windowWidth, int windowHeight, std::string* whyNot) {
    const Globals& g = link_->globals();
    if (!MakeBuffers(format, bufferWidth, bufferHeight, whyNot)) return false;
    if (PlacementFor(x, y, width, height, windowWidth, windowHeight) == FramePlacement::OnTheWindow) {
        // No bars: SDL's surface scales the buffers itself (its opaque
        // region, the whole window, is SDL's).
        if (!link_->ScaleOver(width, height)) {
            *whyNot = "the window's viewport could not be made";
            return false;
        }
        AskFramesOfTheWindow();
        return true;
    }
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
    // The frame hides all below it: the compositor need not draw the black
    // ground under it, nor blend the frame over it.
    wl_region* whole = wl_compositor_create_region(g.compositor);
    wl_region_add(whole, 0, 0, width, height);
    wl_surface_set_opaque_region(child_->surface, whole);
    wl_region_destroy(whole);
    child_->viewport = wp_viewporter_get_viewport(g.viewporter, child_->surface);
    wp_viewport_set_destination(child_->viewport, width, height);
    frameSource_ = static_cast<wl_surface*>(wl_proxy_create_wrapper(child_->surface));
    // The position takes effect with the parent's next commit.
    wl_surface_commit(link_->surface());
    wl_display_flush(link_->display());
    return true;
}

bool FrameSurface::PlaceWhole(const ScreenFormat& format, int width, int height, int scale, std::string* whyNot) {
    scale_ = scale;
    link_->Uncover();
    if (!MakeBuffers(format, width, height, whyNot)) return false;
    AskFramesOfTheWindow();
    return true;
}

void FrameSurface::AskFramesOfTheWindow() {
    frameSource_ = static_cast<wl_surface*>(wl_proxy_create_wrapper(link_->surface()));
    if (frameSource_) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(frameSource_), link_->queue());
}

int FrameSurface::pitch() const { return buffers_->pitch(); }

uint8_t* FrameSurface::Memory(int buffer) const { return buffers_->Pixels(buffer); }

bool FrameSurface::Holds(const void* memory) const { return buffers_ && buffers_->Holds(memory); }

wl_surface* FrameSurface::Target() const { return child_ ? child_->surface : link_->surface(); }

Waited FrameSurface::TakeFree(int* buffer) {
    *buffer = -1;
    if (link_->Lost()) return Waited::Lost;
    const BufferRing::Busy busy = [this](int i) { return buffers_->Busy(i); };
    // Releases that SDL's pump read meanwhile are dispatched before the
    // first look.
    return link_->Wait(
        [&] {
            *buffer = ring_.Take(busy);
            return *buffer >= 0;
        },
        kReleaseWaitMs);
}

bool FrameSurface::Commit() {
    const int buffer = ring_.Taken();
    if (buffer < 0) return true;
    wl_surface* surface = Target();
    if (!frameCallback_) AskForFrame();
    if (link_->globals().presentation && feedbackWanted_) AskForFeedback();
    wl_surface_attach(surface, buffers_->Buffer(buffer), 0, 0);
    // Set with every commit: what SDL or an earlier back end set on the
    // surface must not scale our buffer again.
    wl_surface_set_buffer_scale(surface, child_ ? 1 : scale_);
    // In the buffer's own pixels where the compositor takes that (version
    // 4): surface units would go through the viewport's scale first.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface, 0, 0, INT_MAX, INT_MAX);
    else
        wl_surface_damage(surface, 0, 0, INT_MAX, INT_MAX);
    wl_surface_commit(surface);
    buffers_->Sent(buffer);
    ring_.Committed();
    return wl_display_flush(link_->display()) >= 0 || !link_->Lost();
}

void FrameSurface::AskForFrame() {
    static const wl_callback_listener kListener = {&FrameSurface::FrameDone};
    if (!frameSource_) return;
    frameCallback_ = wl_surface_frame(frameSource_);
    if (!frameCallback_) return;
    wl_callback_add_listener(frameCallback_, &kListener, this);
    frameAskedMs_ = NowMs();
    frameOverdue_ = false;
}

void FrameSurface::FrameDone(void* self, wl_callback* callback, uint32_t) {
    auto* surface = static_cast<FrameSurface*>(self);
    wl_callback_destroy(callback);
    surface->frameCallback_ = nullptr;
    surface->outOfSight_ = false;
}

bool FrameSurface::OutOfSight() {
    if (!frameCallback_ || outOfSight_) return outOfSight_;
    if (NowMs() - frameAskedMs_ < kOutOfSightMs) return false;
    // Overdue: out of sight once the compositor lets a buffer go after this
    // (a compositor that stopped altogether lets none go: that is a slow
    // one, said as such).
    if (!frameOverdue_) {
        frameOverdue_ = true;
        releasesWhenOverdue_ = buffers_->releases();
        return false;
    }
    outOfSight_ = buffers_->releases() != releasesWhenOverdue_;
    return outOfSight_;
}

Waited FrameSurface::WaitInSight(int timeoutMs) {
    if (link_->Lost()) return Waited::Lost;
    return link_->Wait([&] { return !outOfSight_; }, timeoutMs);
}

void FrameSurface::AskForFeedback() {
    static const wp_presentation_feedback_listener kListener = {
        [](void*, struct wp_presentation_feedback*, wl_output*) {}, &FrameSurface::Presented, &FrameSurface::Discarded};
    struct wp_presentation_feedback* feedback = wp_presentation_feedback(link_->globals().presentation, Target());
    if (!feedback) return;
    wp_presentation_feedback_add_listener(feedback, &kListener, this);
    feedbacks_.push_back(feedback);
    if (firstFeedbackMs_ < 0) firstFeedbackMs_ = NowMs();
}

void FrameSurface::Forget(struct wp_presentation_feedback* feedback) {
    // Answered in the order asked: the one looked for is nearly always first.
    const auto it = std::find(feedbacks_.begin(), feedbacks_.end(), feedback);
    if (it != feedbacks_.end()) feedbacks_.erase(it);
    wp_presentation_feedback_destroy(feedback);
}

void FrameSurface::Presented(void* self, struct wp_presentation_feedback* feedback, uint32_t, uint32_t, uint32_t,
                             uint32_t refresh, uint32_t, uint32_t, uint32_t) {
    auto* surface = static_cast<FrameSurface*>(self);
    ++surface->presented_;
    surface->presentedEver_ = true;
    // 0: the output has no fixed refresh.
    if (refresh > 0) surface->refreshHz_ = 1e9 / refresh;
    surface->Forget(feedback);
}

void FrameSurface::Discarded(void* self, struct wp_presentation_feedback* feedback) {
    auto* surface = static_cast<FrameSurface*>(self);
    surface->Forget(feedback);
    if (surface->presentedEver_ || ++surface->discarded_ < kDiscardedForNever) return;
    if (NowMs() - surface->firstFeedbackMs_ >= kNeverSaidMs) surface->feedbackWanted_ = false;
}

uint32_t FrameSurface::TakePresented() {
    const uint32_t presented = presented_;
    presented_ = 0;
    return presented;
}

std::string FrameSurface::LostReason() const { return link_->LostReason(); }

} // namespace platform::wayland
