/*
 * Three Xlib chores with no state kept between calls: opening a connection of the program's own,
 * reading a 32-bit window property, and sending a client message.
 */
#include "platform/x11/x_plumbing.h"

#include <fcntl.h>

namespace platform {

::Display* OpenPrivateConnection(const char* displayName) {
    ::Display* display = XOpenDisplay(displayName);
    if (display) fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    return display;
}

std::vector<unsigned long> PropertyLongs(::Display* display, ::Window window, const char* name, Atom type,
                                         long maxItems) {
    std::vector<unsigned long> values;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, maxItems, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32)
            values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
        XFree(data);
    }
    return values;
}

void SendClientMessage(::Display* display, ::Window window, const char* messageType,
                       std::initializer_list<long> items) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, messageType, False);
    event.xclient.format = 32;
    int i = 0;
    for (long item : items)
        if (i < 5) event.xclient.data.l[i++] = item;
    // Sent to the root and not to `window`, with the masks a window manager selects; `window` only
    // names the message's subject.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace platform
