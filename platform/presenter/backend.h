// The presenter's back ends: each a way of putting 16-bit frames on a window,
// behind one small interface, in the manner of a video layer's drivers. Which
// are tried, in which order and on which window system is the table in
// backend_table.h; the presenter makes a back end again whenever the window
// is made anew, its size or the frame's shape changes, or the back end breaks.
//
// A back end is one of two kinds:
// - it takes the frame as it is: either it hands out its own memory for the
//   flipping pair (PairMemory/Holds: the frame is drawn straight into the
//   window's memory, no copy), or it shows a finished frame of the frame's
//   size and layout (copying it, or scaling it itself as a GPU does);
// - it takes frames scaled by the program (ScaledCanvas): the presenter's one
//   scaler writes the frame, with the bars around it, into the memory the
//   back end hands out (CanvasMemory), and the back end shows that.
//
// A back end is made for one target and never adapts to another: a
// different window or frame shape is a new back end.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "platform/native_surface.h"
#include "platform/pair_half.h"
#include "platform/pixel_format/screen_format.h"
#include "platform/scaler/frame_scaler.h"

namespace platform {

// The window as it is now and the frames to show on it.
struct ShowTarget {
    SDL_Window* window = nullptr; // null for a target with no SDL window (tests)
    NativeSurface native;         // the window system's own window
    int width = 0, height = 0;    // the window's size
    int frameWidth = 0, frameHeight = 0;
    bool frameRgb565 = true;

    bool operator==(const ShowTarget& o) const {
        return window == o.window && native == o.native && width == o.width && height == o.height &&
               frameWidth == o.frameWidth && frameHeight == o.frameHeight && frameRgb565 == o.frameRgb565;
    }
    bool operator!=(const ShowTarget& o) const { return !(*this == o); }
};

// What a back end that takes scaled frames shows them on.
struct Canvas {
    ScreenFormat format;       // the window's pixels
    int width = 0, height = 0; // the window's size in its pixels
    // True: the memory handed out is the whole window, and the presenter
    // writes the black bars into each buffer once. False: the memory is the
    // frame's rectangle alone, and the back end blackens the rest itself.
    bool wholeWindow = true;
};

class Backend {
public:
    enum class Shown { Yes, NotNow, Broken };

    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // Where the back end's own memory holds the flipping pair, so that
    // frames are drawn straight into it: that memory for one half; else null.
    virtual void* PairMemory(PairHalf half, int* pitch) {
        (void)half;
        (void)pitch;
        return nullptr;
    }
    // Whether `memory` is the back end's own memory.
    virtual bool Holds(const void* memory) const {
        (void)memory;
        return false;
    }

    // The canvas where this back end takes frames scaled by the program;
    // null where it takes the frame as it is.
    virtual const Canvas* ScaledCanvas() const { return nullptr; }
    // Where the frame lands on the canvas, told once before the first frame;
    // false when the back end cannot make memory for it.
    virtual bool PlaceFrame(const scaler::FrameRect& rect) {
        (void)rect;
        return true;
    }
    // Memory for the next scaled frame (the whole window, or the frame's
    // rectangle: see Canvas); null, with `shown` NotNow or Broken, when
    // there is none now.
    virtual void* CanvasMemory(int* pitch, Shown* shown) {
        (void)pitch;
        *shown = Break("takes no scaled frames");
        return nullptr;
    }

    // Shows a frame: the frame as it is, or the canvas memory once the
    // scaler has written it. NotNow: the window system is slow, the next
    // frame tries again; Broken: this back end cannot go on (trouble() says
    // why).
    virtual Shown Show(const void* pixels, int pitch) = 0;
    // Shows the last frame again, where the window has lost it (exposed).
    virtual void Repaint() {}
    // The window system says the window is seen nowhere (another workspace,
    // its output turned off), though the window is not minimised: frames
    // shown now would reach nobody. False where the system never says.
    virtual bool OutOfSight() { return false; }
    // Waits at most `ms` for the window to be seen again.
    virtual void WaitInSight(int ms) { (void)ms; }
    const std::string& trouble() const { return trouble_; }

protected:
    Shown Break(const std::string& why) {
        trouble_ = why;
        return Shown::Broken;
    }
    std::string trouble_;
};

// What a back end's maker learns besides the target, and tells back.
struct BackendMaking {
    // Named in QUORVEL_PRESENTER: the maker skips its own reasons to step
    // aside (the renderer's check for a software rasteriser, say).
    bool named = false;
    // Why it cannot show the target, where it cannot.
    std::string whyNot;
    // Whether that is a real fault (a refused segment) rather than a target
    // that is merely not its own (a window of another size).
    bool fault = false;
};

// Makes a back end for the target; null where it cannot show it.
using MakeBackend = std::unique_ptr<Backend> (*)(const ShowTarget& target, BackendMaking* making);

// Copies a frame drawn outside a back end's own memory into it, row by row:
// where the window came to fit the frame only after it was drawn.
inline void CopyFrameRows(const void* frame, int framePitch, void* to, int toPitch, size_t rowBytes, int rows) {
    for (int y = 0; y < rows; ++y)
        std::memcpy(static_cast<char*>(to) + static_cast<std::ptrdiff_t>(y) * toPitch,
                    static_cast<const char*>(frame) + static_cast<std::ptrdiff_t>(y) * framePitch, rowBytes);
}

} // namespace platform
