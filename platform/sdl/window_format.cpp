/*
 * Turns a window's pixel format into a ScreenFormat, taking SDL's format where SDL names one and
 * otherwise asking the window's own system through its record. ScreenStoresRgb565 builds on
 * ReadScreenFormat to pick the 16-bit frame layout.
 */
#include "platform/sdl/window_format.h"

#include "platform/sdl/native_surface.h"
#include "platform/window_system/window_systems.h"

namespace platform {

ScreenFormat ScreenFormatOfSdl(Uint32 sdlFormat) {
    ScreenFormat f;
    if (sdlFormat == SDL_PIXELFORMAT_UNKNOWN) return f;
    // Storage and used bits differ: SDL_PIXELFORMAT_RGB888 gives bitsPerPixel 32 (4 bytes) but
    // depth 24.
    f.bitsPerPixel = SDL_BYTESPERPIXEL(sdlFormat) * 8;
    f.depth = SDL_BITSPERPIXEL(sdlFormat);
    // Indexed and FOURCC formats keep trueColour false and all masks zero.
    if (SDL_ISPIXELFORMAT_INDEXED(sdlFormat) || SDL_ISPIXELFORMAT_FOURCC(sdlFormat)) return f;
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(sdlFormat, &bpp, &r, &g, &b, &a)) return f;
    f.trueColour = true;
    f.redMask = r;
    f.greenMask = g;
    f.blueMask = b;
    f.alphaMask = a;
    return f;
}

bool ReadScreenFormat(SDL_Window* window, ScreenFormat* format) {
    const Uint32 sdlFormat = SDL_GetWindowPixelFormat(window);
    if (sdlFormat != SDL_PIXELFORMAT_UNKNOWN) {
        *format = ScreenFormatOfSdl(sdlFormat);
        return true;
    }
    // Where SDL knows none, the window's own system may tell.
    const WindowSystemRecord* system = RecordOf(NativeSurfaceOf(window).system);
    return system && system->windowFormat && system->windowFormat(window, format);
}

bool ReadScreenDefaultFormat(SDL_Window* window, ScreenFormat* format) {
    const WindowSystemRecord* system = RecordOf(NativeSurfaceOf(window).system);
    return system && system->screenDefaultFormat && system->screenDefaultFormat(window, format);
}

bool ScreenStoresRgb565(SDL_Window* window) {
    ScreenFormat format;
    // A window whose format cannot be read also counts as RGB565.
    return !(ReadScreenFormat(window, &format) && StoresFrameLayout(format, false));
}

} // namespace platform
