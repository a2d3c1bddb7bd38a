// Watches a window manager's frames through the server's own notices: a frame
// that stands larger than the window it holds shows the window manager's
// colour (openbox: its theme's client colour, white by default) where the
// window should be. The notices come in the order the server carried the
// changes out, so even a gap that lasts a fraction of a millisecond on the
// screen is seen every time it happens.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {

class FrameWatch {
public:
    // Connects to the server and starts watching the windows made on it from
    // now on; Connected() is false when the server could not be reached.
    explicit FrameWatch(const std::string& display);
    ~FrameWatch();
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // Takes every notice the server has sent so far.
    void Read();
    // One line for each moment a frame stood larger than its window.
    const std::vector<std::string>& Uncovered() const { return uncovered_; }

private:
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    void Take(const XEvent& event);
    void Check(Window frame);

    Display* display_ = nullptr;
    std::map<Window, Box> boxes_;       // every window seen, where it stands in its parent
    std::map<Window, Window> clientOf_; // frame -> the window it holds
    std::vector<std::string> uncovered_;
};

} // namespace e2e
