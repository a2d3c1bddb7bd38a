#include "platform/posix/desktop_session.h"

#include <cstdlib>

#include "platform/console/console.h"
#include "platform/window_system/video_driver.h"

namespace platform {

std::string NormaliseDisplayName(const char* display) {
    if (!display || !*display) return "none";
    std::string name = display;
    // [host]:number[.screen]: every screen of one server is one desktop.
    const size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        const size_t dot = name.find('.', colon);
        if (dot != std::string::npos) name.erase(dot);
        // "unix:0" is the local server that ":0" names.
        if (name.compare(0, colon, "unix") == 0) name.erase(0, colon);
    }
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

std::string DesktopSessionName() {
    // On Wayland the compositor's socket is the desktop, whatever DISPLAY
    // names (its XWayland, say).
    const std::string& socket = ChooseVideoDriver().waylandSocket;
    // On the console one instance per seat.
    if (console::Chosen()) return console::LockKey();
    if (!socket.empty()) return "wayland" + NormaliseDisplayName(socket.c_str());
    const char* x = std::getenv("DISPLAY");
    if (x && *x) return NormaliseDisplayName(x);
    return NormaliseDisplayName(std::getenv("WAYLAND_DISPLAY"));
}

} // namespace platform
