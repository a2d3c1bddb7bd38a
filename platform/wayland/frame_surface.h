// Our own wl_shm buffers shown in SDL's window, for the presenter's Wayland
// back ends (platform/presenter/wayland_backends.cpp): every libwayland call
// they need. Two ways to place them:
// - scaled by the compositor: the buffers go on a subsurface in the frame's
//   rectangle, scaled there through wp_viewporter (at the output's own
//   pixels, HiDPI included), above SDL's surface holding one black pixel
//   scaled over the window: black bars whatever the compositor's own fill;
// - whole: buffers of the window's size in device pixels on SDL's surface
//   itself, for a compositor that scales nothing.
// A buffer is committed as soon as the compositor has let it go
// (wl_buffer.release); no frame callback caps the rate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/wayland/queue_wait.h"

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
    enum class Format { Rgb565, Xrgb8888 };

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
    // windowHeight (surface units), black around it. Needs Offer().scales.
    bool PlaceScaled(Format format, int bufferWidth, int bufferHeight, int x, int y, int width, int height,
                     int windowWidth, int windowHeight, std::string* whyNot);
    // Buffers of width x height device pixels on the window's own surface,
    // `scale` device pixels to a surface unit.
    bool PlaceWhole(Format format, int width, int height, int scale, std::string* whyNot);

    int pitch() const;
    uint8_t* Memory(int buffer) const;
    bool Holds(const void* memory) const;
    // The buffer to draw the next frame into, and the one shown last (-1
    // before the first commit).
    int Next() const { return shown_ < 0 ? 0 : (shown_ + 1) % kBuffers; }
    int Shown() const { return shown_; }
    // Waits (at most a second) until the compositor has let `buffer` go.
    Waited WaitFree(int buffer);
    // Shows `buffer`; false where the connection failed.
    bool Commit(int buffer);
    // The connection failed, and why.
    bool Lost() const;
    std::string LostReason() const;

private:
    static constexpr int kBuffers = 2;
    FrameSurface() = default;
    bool MakeBuffers(Format format, int width, int height, std::string* whyNot);

    std::shared_ptr<WindowLink> link_;
    std::unique_ptr<ShmBuffers> buffers_;
    struct Child; // the subsurface, where the compositor scales
    std::unique_ptr<Child> child_;
    int scale_ = 1;
    int shown_ = -1;
};

} // namespace platform::wayland
