#include "platform/sdl/native_surface.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/console/console.h"

namespace platform {

NativeSurface NativeSurfaceOf(SDL_Window* window) {
    NativeSurface native;
    if (!window) return native;
    // The console shows every window of SDL's dummy driver: there is one.
    if (console::Started()) {
        native.system = WindowSystem::Console;
        return native;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return native;
    switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
        native.system = WindowSystem::X11;
        native.connection = info.info.x11.display;
        native.surface = static_cast<uintptr_t>(info.info.x11.window);
        break;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
        native.system = WindowSystem::Wayland;
        native.connection = info.info.wl.display;
        native.surface = reinterpret_cast<uintptr_t>(info.info.wl.surface);
        break;
#endif
    default:
        break;
    }
    return native;
}

} // namespace platform
