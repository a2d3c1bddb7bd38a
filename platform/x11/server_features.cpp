#include "platform/x11/server_features.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstring>

namespace platform {

bool XServerFeaturesOf(SDL_Window* window, XServerFeatures* features) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* display = info.info.x11.display;
    const char* name = DisplayString(display);
    const bool local = name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
    features->localSharedMemory = local && XShmQueryExtension(display);
    int opcode = 0, event = 0, error = 0;
    features->directRendering = XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
                                XQueryExtension(display, "DRI2", &opcode, &event, &error);
    return true;
}

} // namespace platform
