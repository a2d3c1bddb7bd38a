#include "platform/x11/lost_server.h"

#include <X11/Xlib.h>

#include <string>

#include "platform/run/run_end.h"

namespace {

// Xlib calls it when a connection breaks; it must not return (Xlib would end
// the process itself).
int OnConnectionLost(Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    platform::run::EndOnLostServer(std::string("lost the X server of display ") + (name ? name : "?"));
}

} // namespace

namespace platform {

void WatchForLostServer() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    XSetIOErrorHandler(OnConnectionLost);
}

} // namespace platform
