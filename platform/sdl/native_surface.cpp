#include "platform/sdl/native_surface.h"

#include "platform/window_system/video_driver.h"

namespace platform {

NativeSurface NativeSurfaceOf(SDL_Window* window) {
    if (!window) return NativeSurface{};
    // SDL's windows are on the system its video runs on; its record knows
    // the handles (SDL's window-manager information, or none at all on the
    // console).
    const WindowSystemRecord* system = CurrentSystemRecord();
    return system && system->nativeSurfaceOf ? system->nativeSurfaceOf(window) : NativeSurface{};
}

} // namespace platform
