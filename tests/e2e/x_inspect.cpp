#include "tests/e2e/x_inspect.h"

#include <X11/Xutil.h>

#include "tests/support/screenshot.h"

namespace e2e {

XServer::XServer(int depth) {
    testing_support::ScreenShape shape;
    shape.depth = depth;
    Start(shape);
}

bool XServer::Start(const testing_support::ScreenShape& shape) {
    if (!testing_support::ProgramExists("xwd")) { // every screenshot needs it
        failure_ = "xwd is not installed (Debian package x11-apps)";
        return false;
    }
    if (!server_.Start(shape)) {
        failure_ = server_.failure();
        return false;
    }
    display_ = XOpenDisplay(server_.display().c_str());
    if (!display_) failure_ = "no connection to the server on " + server_.display();
    return display_ != nullptr;
}

bool XServer::StartWindowManager() {
    if (server_.StartWindowManager()) return true;
    failure_ = server_.failure();
    return false;
}

XServer::XServer(const testing_support::ScreenShape& shape) {
    if (server_.Start(shape)) display_ = XOpenDisplay(server_.display().c_str());
}

XServer::~XServer() {
    if (display_) XCloseDisplay(display_);
}

std::vector<uint16_t> XServer::Screenshot() const {
    testing_support::Screenshot shot;
    if (!shot.Take(Name()) || shot.width != 640 || shot.height != 480) return {};
    return shot.Words16();
}

int XServer::CentreWord() const {
    const std::vector<uint16_t> screen = Screenshot();
    return screen.empty() ? -1 : screen[240 * 640 + 320];
}

namespace {

Window FindIn(Display* d, Window w, const std::string& className) {
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        bool match = hint.res_class && className == hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = FindIn(d, children[i], className);
        if (children) XFree(children);
    }
    return found;
}

} // namespace

Window XServer::FindWindowByClass(const std::string& className) const {
    return FindIn(display_, DefaultRootWindow(display_), className);
}

void XServer::RequestClose(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

} // namespace e2e
