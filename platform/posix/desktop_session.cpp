#include "platform/posix/desktop_session.h"

#include <cstdlib>

#include "platform/window_system/video_driver.h"

namespace platform {

std::string DesktopSessionName() {
    // The desktop the run was started for: the one the start chose (whether
    // SDL later falls back to X11 or not), so that the key stays one.
    const VideoDriverChoice& choice = ChooseVideoDriver();
    if (const WindowSystemRecord* record = RecordOf(choice.system)) return record->desktopName(choice.where);
    const char* x = std::getenv("DISPLAY");
    if (x && *x) return NormaliseDisplayName(x);
    return NormaliseDisplayName(std::getenv("WAYLAND_DISPLAY"));
}

} // namespace platform
