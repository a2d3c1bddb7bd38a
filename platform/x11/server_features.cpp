/*
 * Fills XServerFeatures from SDL's connection. Local shared memory needs a display name on this
 * machine and the MIT-SHM extension; direct rendering needs the server to list DRI3 or DRI2.
 */
#include "platform/x11/server_features.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "platform/x11/own_window.h"
#include "platform/x11/shm_window_images.h"

namespace platform {

bool XServerFeaturesOf(SDL_Window* window, XServerFeatures* features) {
    ::Display* display = nullptr;
    unsigned long xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return false;
    features->localSharedMemory = SharedMemoryReaches(DisplayString(display)) && XShmQueryExtension(display);
    int opcode = 0, event = 0, error = 0;
    features->directRendering = XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
                                XQueryExtension(display, "DRI2", &opcode, &event, &error);
    return true;
}

} // namespace platform
