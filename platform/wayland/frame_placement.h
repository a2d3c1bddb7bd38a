// Where the buffers that the compositor scales go in the window. Where the
// frame's rectangle is the whole window (a 4:3 output, or a window of the
// frame's own shape) no black bars are needed: the buffers go straight on
// SDL's surface, scaled by a viewport there. Elsewhere they go on a
// subsurface in the frame's rectangle above SDL's surface, which holds one
// black pixel scaled over the window. Without bars the window is one surface
// with one buffer, as a plain client's (the compositor draws no ground and
// keeps no second surface in step; on mutter and sway it measured the same
// either way, docs/performance.md). SDL 2.26 puts no viewport of its own on
// its surface (with neither its high-DPI flag nor a non-desktop full-screen
// mode), so ours is the only one there.
#pragma once

namespace platform::wayland {

enum class FramePlacement {
    OnTheWindow, // SDL's surface itself, no bars
    Subsurface,  // a subsurface over a black ground
};

// For the frame's rectangle (x, y, width, height) in a window of
// windowWidth x windowHeight, all in surface units.
inline FramePlacement PlacementFor(int x, int y, int width, int height, int windowWidth, int windowHeight) {
    const bool fills = x == 0 && y == 0 && width == windowWidth && height == windowHeight;
    return fills ? FramePlacement::OnTheWindow : FramePlacement::Subsurface;
}

} // namespace platform::wayland
