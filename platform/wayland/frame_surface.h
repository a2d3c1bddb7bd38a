// Our own wl_shm buffers shown in SDL's window, for the presenter's Wayland
// back ends (platform/wayland/wayland_backends.cpp): every libwayland call
// they need. Two ways to place them:
// - scaled by the compositor through wp_viewporter (at the output's own
//   pixels, HiDPI included): where the frame's rectangle is the whole window,
//   on SDL's surface itself; elsewhere on a subsurface in the frame's
//   rectangle, above SDL's surface holding one black pixel scaled over the
//   window: black bars whatever the compositor's own fill
//   (frame_placement.h);
// - whole: buffers of the window's size in device pixels on SDL's surface
//   itself, for a compositor that scales nothing.
// The buffers are a ring (buffer_ring.h): each frame is drawn into any one
// the compositor has let go (wl_buffer.release) and committed at once; no
// frame callback caps the rate. Frame callbacks only tell whether the window
// is seen: a compositor that keeps letting our buffers go but asks for no
// frame for a while shows the window nowhere (another workspace, an output
// turned off). Where the compositor offers wp_presentation, it says which
// commits reached the glass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen_layout.h"
#include "platform/wayland/buffer_ring.h"
#include "platform/wayland/queue_wait.h"

struct wl_callback;
struct wl_surface;
struct wp_presentation_feedback;

namespace platform::wayland {

class WindowLink;
class ShmBuffers;

// What the compositor offers for our buffers.
struct BufferOffer {
    bool rgb565 = false, xrgb8888 = false;
    bool scales = false; // wp_viewporter and subsurfaces
};

class FrameSurface {
public:
    // For SDL's surface `surface` on its connection `display`; null, with
    // the reason, where the compositor does not answer there.
    static std::unique_ptr<FrameSurface> Open(void* display, uintptr_t surface, std::string* whyNot);
    ~FrameSurface();
    FrameSurface(const FrameSurface&) = delete;
    FrameSurface& operator=(const FrameSurface&) = delete;

    BufferOffer Offer() const;
    // Device pixels per surface unit of the output (the largest, with
    // several): what buffers of the window's own size need.
    int OutputScale() const;
    // Buffers of bufferWidth x bufferHeight that the compositor scales into
    // the rectangle (x, y, width, height) of a window of windowWidth x
    // windowHeight (surface units), black around it where it does not fill
    // the window. Needs Offer().scales.
    bool PlaceScaled(const ScreenFormat& format, int bufferWidth, int bufferHeight, int x, int y, int width, int height,
                     int windowWidth, int windowHeight, std::string* whyNot);
    // Buffers of width x height device pixels on the window's own surface,
    // `scale` device pixels to a surface unit.
    bool PlaceWhole(const ScreenFormat& format, int width, int height, int scale, std::string* whyNot);

    int pitch() const;
    uint8_t* Memory(int buffer) const;
    bool Holds(const void* memory) const;
    // The buffer the next frame is drawn into: any the compositor has let
    // go, waiting (at most a second) where none is; the same one until it
    // is committed.
    Waited TakeFree(int* buffer);
    // The buffer committed last (-1 before the first commit).
    int Shown() const { return ring_.Shown(); }
    // Shows the buffer taken; false where the connection failed.
    bool Commit();
    // Why the connection failed (never empty once it has).
    std::string LostReason() const;

    // Frames the compositor said reached the glass since the last call
    // (wp_presentation "presented"; none where it never says).
    uint32_t TakePresented();
    // The refresh of the output they reached, in Hz, as the compositor last
    // said it; 0 while unknown.
    double RefreshHz() const { return refreshHz_; }
    // The compositor has asked for no frame for a while, although it kept
    // letting our buffers go: the window is seen nowhere. Cleared when it
    // asks again.
    bool OutOfSight();
    // Waits (at most `timeoutMs`) for the compositor to ask for a frame.
    Waited WaitInSight(int timeoutMs);

private:
    static constexpr int kBuffers = 3;
    FrameSurface() = default;
    bool MakeBuffers(const ScreenFormat& format, int width, int height, std::string* whyNot);
    // Frame callbacks of SDL's surface, on our queue, where the buffers go
    // there.
    void AskFramesOfTheWindow();
    // What the buffers go on: the subsurface, or SDL's surface.
    wl_surface* Target() const;
    void AskForFrame();
    void AskForFeedback();

    static void FrameDone(void* self, wl_callback* callback, uint32_t time);
    static void Presented(void* self, wp_presentation_feedback* feedback, uint32_t, uint32_t, uint32_t,
                          uint32_t refresh, uint32_t, uint32_t, uint32_t);
    static void Discarded(void* self, wp_presentation_feedback* feedback);
    void Forget(wp_presentation_feedback* feedback);

    std::shared_ptr<WindowLink> link_;
    std::unique_ptr<ShmBuffers> buffers_;
    struct Child; // the subsurface, where the frame leaves bars
    std::unique_ptr<Child> child_;
    // The target surface as a proxy on our queue, for its frame callbacks
    // (SDL's own surface sits on SDL's queue).
    wl_surface* frameSource_ = nullptr;
    int scale_ = 1;
    BufferRing ring_{kBuffers};

    // The frame callback asked for with a commit, until it is done.
    wl_callback* frameCallback_ = nullptr;
    long long frameAskedMs_ = 0;
    bool frameOverdue_ = false;
    uint64_t releasesWhenOverdue_ = 0;
    bool outOfSight_ = false;

    std::vector<wp_presentation_feedback*> feedbacks_; // not answered yet
    uint32_t presented_ = 0;
    double refreshHz_ = 0;
    // A compositor that answers every feedback "discarded" for half a second
    // (sway's headless output) never says "presented": it is asked no more.
    bool feedbackWanted_ = true;
    bool presentedEver_ = false;
    long long firstFeedbackMs_ = -1;
    uint32_t discarded_ = 0;
};

} // namespace platform::wayland
