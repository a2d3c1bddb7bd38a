// What the end-to-end tests see and do on their X server: screenshots as raw
// pixel words, the program's window found by its class, and a close request
// as a window manager sends it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/xvfb_server.h"

namespace e2e {

// A private Xvfb server and a connection to it. Both end on destruction.
class XServer {
public:
    XServer() = default;
    // Starts one of 640x480 at this depth at once; see Ready().
    explicit XServer(int depth);
    // Any screen size and depth, with openbox when the shape asks for it.
    explicit XServer(const testing_support::ScreenShape& shape);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // QUORVEL_START_X(x, shape) skips or fails with failure() when false.
    bool Start(const testing_support::ScreenShape& shape);
    const std::string& failure() const { return failure_; }
    bool Ready() const { return display_ != nullptr; }
    const std::string& Name() const { return server_.display(); }
    Display* Connection() const { return display_; }

    // The root window's pixels as 16-bit words, row by row (640x480);
    // empty when the screen is not 640x480 in 16 bits a pixel or xwd failed.
    std::vector<uint16_t> Screenshot() const;
    // The word in the middle of the screen, or -1 without a screenshot.
    int CentreWord() const;
    // The top-level window whose WM_CLASS class is `className`, or 0.
    Window FindWindowByClass(const std::string& className) const;
    // Asks the window to close, as a window manager does.
    void RequestClose(Window window) const;
    // Starts openbox on this server; false (see failure()) when it is
    // missing or does not come up.
    bool StartWindowManager();

private:
    testing_support::XvfbServer server_;
    Display* display_ = nullptr;
    std::string failure_;
};

} // namespace e2e
