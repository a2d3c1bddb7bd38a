// A private X server of any size and depth for the end-to-end tests, and
// what they see and do on it: the screen as 16-bit words or 0xRRGGBB pixels,
// windows by class or name, where windows stand and what covers them, the
// pointer and the cursor's image, and a close request as a window manager
// sends it.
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

// A private Xvfb server and a connection to it. Both end on destruction.
class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // True once the server runs (with openbox when the shape asks for it)
    // and this side is connected; failure() says why not.
    // QUORVEL_START_X(x, shape) skips or fails with it.
    bool Start(const testing_support::ScreenShape& shape);
    const std::string& failure() const { return failure_; }
    const std::string& Name() const { return server_.display(); }
    Display* Connection() const { return display_; }
    int Width() const { return shape_.width; }
    int Height() const { return shape_.height; }

    // The root window's pixels as 16-bit words, row by row (640x480);
    // empty when the screen is not 640x480 in 16 bits a pixel or xwd failed.
    std::vector<uint16_t> Screenshot() const;
    // The word in the middle of the screen, or -1 without a screenshot.
    int CentreWord() const;
    // The whole screen, row by row, as 0xRRGGBB; empty on a screen that is
    // not true colour or when xwd failed.
    std::vector<uint32_t> Shot() const;
    // One pixel as 0xRRGGBB, read straight from the server.
    uint32_t PixelAt(int x, int y) const;
    // A part of the screen, row by row, as 0xRRGGBB on a screen of any kind:
    // an indexed one through its default colour map. Empty when the server
    // gave no image.
    std::vector<uint32_t> Area(const Rect& rect) const;

    // The window whose WM_CLASS class is `className` (the program's
    // top-level window by "QV"), or 0.
    Window FindWindowByClass(const std::string& className) const;
    // A window whose name is `name` (a message box by its caption), or 0.
    Window FindWindowByName(const std::string& name) const;
    // Where the window is on the screen; empty when it is gone or unmapped.
    Rect Placement(Window window) const;
    // Where the shown windows stacked above this one's top-level window (or
    // its window manager's frame) stand.
    std::vector<Rect> Covering(Window window) const;
    bool Iconic(Window window) const;
    // The process that owns the window, from _NET_WM_PID; 0 when unknown.
    int ProcessOf(Window window) const;
    // Asks the window to close, as a window manager does.
    void RequestClose(Window window) const;

    // Stops the server and lets it go on; the test must not use this side's
    // connection meanwhile. A server still stopped goes on at destruction.
    void StopServer();
    void ContinueServer();
    // Kills the server, after closing this side's connection (Xlib would end
    // the test on a broken one): nothing here may be used afterwards.
    void KillServer();

    void MovePointer(int x, int y) const;
    void Pointer(int* x, int* y) const;
    // True when the cursor shown now has no visible pixel.
    bool CursorHidden() const;

private:
    testing_support::ScreenShape shape_;
    testing_support::XvfbServer server_;
    Display* display_ = nullptr;
    bool stopped_ = false;
    std::string failure_;
};

} // namespace e2e
