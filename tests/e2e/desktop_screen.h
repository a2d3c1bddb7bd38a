// A private X server of any size and depth for the desktop tests, and what
// they look at on it: the screen as 0xRRGGBB pixels, windows by class or
// name, the pointer and the cursor's image.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/xvfb_server.h"

namespace e2e {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

class DesktopScreen {
public:
    DesktopScreen() = default;
    ~DesktopScreen();
    DesktopScreen(const DesktopScreen&) = delete;
    DesktopScreen& operator=(const DesktopScreen&) = delete;

    // True once the server runs and this side is connected; failure() says
    // why not.
    bool Start(const testing_support::ScreenShape& shape);
    const std::string& failure() const { return failure_; }
    const std::string& Name() const { return server_.display(); }
    int Width() const { return shape_.width; }
    int Height() const { return shape_.height; }

    // The whole screen, row by row, as 0xRRGGBB (true-colour screens only).
    std::vector<uint32_t> Shot() const;
    uint32_t PixelAt(int x, int y) const;
    // The top-level window whose WM_CLASS class is `className`, or 0.
    Window FindByClass(const std::string& className) const;
    // A window whose name is `name` (a message box by its caption), or 0.
    Window FindByName(const std::string& name) const;
    // Where the window is on the screen; empty when it is gone or unmapped.
    Rect Placement(Window window) const;
    // Where the shown windows stacked above this one's top-level window (or
    // its window manager's frame) stand.
    std::vector<Rect> Covering(Window window) const;
    bool Iconic(Window window) const;
    // The process that owns the window, from _NET_WM_PID; 0 when unknown.
    int ProcessOf(Window window) const;
    void MovePointer(int x, int y) const;
    void Pointer(int* x, int* y) const;
    // True when the cursor shown now has no visible pixel.
    bool CursorHidden() const;

private:
    testing_support::ScreenShape shape_;
    testing_support::XvfbServer server_;
    Display* display_ = nullptr;
    std::string failure_;
};

} // namespace e2e
