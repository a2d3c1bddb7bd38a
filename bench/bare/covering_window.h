// A window over the whole screen from (0,0) for the bare presenter to put
// into. Override-redirect, so that no window manager frames, moves or resizes
// it; raised over everything; and watched afterwards, since a put into a
// window that is partly covered or off the screen copies less and would
// flatter the rate.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace bare {

class CoveringWindow {
public:
    explicit CoveringWindow(Display* display) : display_(display) {}
    ~CoveringWindow();
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;

    // Creates and maps the window in the screen's own visual; true once it is
    // viewable, covers the screen exactly and nothing covers any of it, false
    // (with failure() set) when that does not happen within waitMs.
    bool Show(int waitMs);
    // Takes note of an event: a change of the window's visibility or mapping.
    void Note(const XEvent& event);
    // Still viewable and uncovered, as far as the server has told us.
    bool Uncovered() const { return mapped_ && unobscured_; }
    Window id() const { return window_; }
    const std::string& failure() const { return failure_; }

private:
    bool CoversTheScreen() const;

    Display* display_;
    Window window_ = 0;
    bool mapped_ = false;
    bool unobscured_ = false;
    std::string failure_;
};

} // namespace bare
