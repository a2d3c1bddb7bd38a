/*
 * Looks up X windows by walking the tree with XQueryTree: FindWindowMatching recurses depth first,
 * the class and name finders only supply predicates that read WM_CLASS or the WM name, TopLevelOf
 * climbs parents up to the root, and RequestClose sends a WM_PROTOCOLS client message.
 */
#include "tests/support/x_windows.h"

#include <X11/Xutil.h>

namespace testing_support {

Window FindWindowMatching(::Display* display, Window from, const std::function<bool(Window)>& match) {
    if (match(from)) return from;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count)) {
        // The loop stops at the first match below; a failed query leaves that window's subtree
        // unsearched and yields 0 for it.
        for (unsigned i = 0; i < count && !found; ++i) found = FindWindowMatching(display, children[i], match);
        if (children) XFree(children);
    }
    return found;
}

Window FindWindowByClass(::Display* display, const std::string& className) {
    return FindWindowMatching(display, DefaultRootWindow(display), [&](Window w) {
        XClassHint hint{};
        if (!XGetClassHint(display, w, &hint)) return false;
        // res_class can be null, so it is checked before the comparison.
        const bool match = hint.res_class && className == hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
        return match;
    });
}

Window FindWindowByName(::Display* display, const std::string& name) {
    return FindWindowMatching(display, DefaultRootWindow(display), [&](Window w) {
        // Read whatever its encoding: SDL names its boxes in UTF-8.
        XTextProperty text{};
        if (!XGetWMName(display, w, &text) || !text.value) return false;
        // The comparison covers exactly nitems bytes, so the whole name must match byte for byte,
        // whatever encoding it carries.
        const bool match = name == std::string(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
        return match;
    });
}

std::vector<Window> TopLevelWindows(::Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> windows;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return windows;
    windows.assign(children, children + count);
    if (children) XFree(children);
    return windows;
}

Window TopLevelOf(::Display* display, Window window) {
    Window top = window;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!top || !XQueryTree(display, top, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        // A window whose parent is the root is the top level; otherwise the loop goes one level up
        // per turn, and a failed query on the way gives 0.
        if (parent == root) return top;
        top = parent;
    }
}

void RequestClose(::Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSync flushes the send and waits until the server has processed it.
    XSync(display, False);
}

} // namespace testing_support
