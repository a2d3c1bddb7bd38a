// The presenter's back ends: each a way of putting 16-bit frames on the
// window, behind one small interface, in the manner of a video layer's
// drivers. The presenter makes the first one in kBackends that can show the
// frame on the window as it is now, and makes one again whenever the X
// window is made anew, its size or format changes, or the back end breaks.
//
// A back end is made for one target and never adapts to another: a
// different window or frame shape is a new back end.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "platform/screen/pair_half.h"
#include "platform/screen/screen_format.h"

namespace platform {

// The window as it is now and the frames to show on it.
struct ShowTarget {
    SDL_Window* window = nullptr;
    unsigned long xwindow = 0; // 0 off X11
    int width = 0, height = 0; // the window's size
    ScreenFormat format;       // the window's pixels
    int frameWidth = 0, frameHeight = 0;
    bool frameRgb565 = true;

    bool operator==(const ShowTarget& o) const {
        return window == o.window && xwindow == o.xwindow && width == o.width && height == o.height &&
               format == o.format && frameWidth == o.frameWidth && frameHeight == o.frameHeight &&
               frameRgb565 == o.frameRgb565;
    }
    bool operator!=(const ShowTarget& o) const { return !(*this == o); }
};

class Backend {
public:
    enum class Shown { Yes, NotNow, Broken };

    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    // Where the window's own memory holds the flipping pair, so that frames
    // are drawn straight into it: that memory for one half; else null.
    virtual void* PairMemory(PairHalf half, int* pitch) {
        (void)half;
        (void)pitch;
        return nullptr;
    }
    // Shows the frame. NotNow: the server is slow, the next frame tries
    // again; Broken: this back end cannot go on (trouble() says why).
    virtual Shown Show(const void* pixels, int pitch) = 0;
    // Whether `memory` is the window's own memory in this back end.
    virtual bool Holds(const void* memory) const {
        (void)memory;
        return false;
    }
    // Shows the last frame again, where the window has lost it (exposed).
    virtual void Repaint() {}
    const std::string& trouble() const { return trouble_; }

protected:
    Shown Break(const std::string& why) {
        trouble_ = why;
        return Shown::Broken;
    }
    std::string trouble_;
};

// How a back end is made: null, with the reason, where it cannot show the
// target (`fault` tells a real fault, such as a refused segment, from a
// target that is merely not its own, such as a window of another size).
struct BackendEntry {
    const char* name;
    std::unique_ptr<Backend> (*make)(const ShowTarget& target, std::string* whyNot, bool* fault);
};

// In the order they are tried: the window's own memory (X11 shared-memory
// images of the frame's size and layout), the frame scaled into X11 shared
// memory, SDL's renderer (only where X11 shared memory is not to be had),
// and SDL's window surface, which serves on every SDL video driver.
extern const BackendEntry kBackends[];
extern const int kBackendCount;

// The back end named in QUORVEL_PRESENTER, or null when none is named.
const char* BackendAskedFor();

// Copies a frame drawn outside a back end's own memory into it, row by row:
// where the window came to fit the frame only after it was drawn.
inline void CopyFrameRows(const void* frame, int framePitch, void* to, int toPitch, size_t rowBytes, int rows) {
    for (int y = 0; y < rows; ++y)
        std::memcpy(static_cast<char*>(to) + static_cast<std::ptrdiff_t>(y) * toPitch,
                    static_cast<const char*>(frame) + static_cast<std::ptrdiff_t>(y) * framePitch, rowBytes);
}

std::unique_ptr<Backend> MakeShmDirectBackend(const ShowTarget& target, std::string* whyNot, bool* fault);
std::unique_ptr<Backend> MakeShmScaledBackend(const ShowTarget& target, std::string* whyNot, bool* fault);
std::unique_ptr<Backend> MakeRendererBackend(const ShowTarget& target, std::string* whyNot, bool* fault);
std::unique_ptr<Backend> MakeSdlSurfaceBackend(const ShowTarget& target, std::string* whyNot, bool* fault);

} // namespace platform
