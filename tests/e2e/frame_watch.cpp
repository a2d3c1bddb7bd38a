#include "tests/e2e/frame_watch.h"

#include <cstdio>

namespace e2e {

namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

FrameWatch::FrameWatch(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return;
    // Windows come and go while they are watched.
    XSetErrorHandler(IgnoreErrors);
    // Top-level windows (the program's own before it is framed, and the
    // frames) as they are made, configured and given a new parent.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

FrameWatch::~FrameWatch() {
    if (display_) XCloseDisplay(display_);
}

void FrameWatch::Read() {
    if (!display_) return;
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Take(event);
    }
}

void FrameWatch::Take(const XEvent& event) {
    switch (event.type) {
    case CreateNotify: {
        const XCreateWindowEvent& e = event.xcreatewindow;
        boxes_[e.window] = Box{e.x, e.y, e.width, e.height};
        // Its own notices follow it into a frame. Selected this late, one
        // could be missed only before the window is first resized, which
        // happens long after it is made.
        XSelectInput(display_, e.window, StructureNotifyMask);
        return;
    }
    // The root's copy of a notice and the window's own may both come; taking
    // either twice changes nothing.
    case ReparentNotify: {
        const XReparentEvent& e = event.xreparent;
        boxes_[e.window].x = e.x;
        boxes_[e.window].y = e.y;
        for (auto it = clientOf_.begin(); it != clientOf_.end();)
            it = it->second == e.window ? clientOf_.erase(it) : std::next(it);
        if (e.parent != DefaultRootWindow(display_)) {
            clientOf_[e.parent] = e.window;
            Check(e.parent);
        }
        return;
    }
    case ConfigureNotify: {
        const XConfigureEvent& e = event.xconfigure;
        if (e.send_event) return; // a window manager's account, not the server's
        boxes_[e.window] = Box{e.x, e.y, e.width, e.height};
        if (clientOf_.count(e.window)) {
            Check(e.window);
            return;
        }
        for (const auto& [frame, client] : clientOf_)
            if (client == e.window) Check(frame);
        return;
    }
    case DestroyNotify:
        clientOf_.erase(event.xdestroywindow.window);
        return;
    default:
        return;
    }
}

void FrameWatch::Check(Window frame) {
    const Window client = clientOf_[frame];
    const Box& f = boxes_[frame];
    const Box& c = boxes_[client];
    // Decorations to the left and on top are the window manager's to show;
    // anything to the right of or below the window is not.
    if (f.width <= c.x + c.width && f.height <= c.y + c.height) return;
    char line[160];
    std::snprintf(line, sizeof line, "frame 0x%lx %dx%d at (%d, %d) around window 0x%lx of %dx%d",
                  static_cast<unsigned long>(frame), f.width, f.height, f.x, f.y, static_cast<unsigned long>(client),
                  c.width, c.height);
    uncovered_.push_back(line);
}

} // namespace e2e
