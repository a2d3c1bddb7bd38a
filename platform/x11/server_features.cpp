#include "platform/x11/server_features.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstring>

#include "platform/x11/own_window.h"

namespace platform {

bool XServerFeaturesOf(SDL_Window* window, XServerFeatures* features) {
    ::Display* display = nullptr;
    unsigned long xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return false;
    const char* name = DisplayString(display);
    const bool local = name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
    features->localSharedMemory = local && XShmQueryExtension(display);
    int opcode = 0, event = 0, error = 0;
    features->directRendering = XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
                                XQueryExtension(display, "DRI2", &opcode, &event, &error);
    return true;
}

} // namespace platform
