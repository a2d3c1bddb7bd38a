/*
 * Takes over the display through DirectDraw in a fixed order: it creates the object, asks it for
 * IDirectDraw4, claims exclusive full screen on the window, may set a 16-bit mode, and then builds
 * a flipping primary with one back buffer. Each step returns at its first failure and names the
 * step with its HRESULT as a number.
 */
#include "tests/support/display_takeover.h"

namespace testing_support {

namespace {

std::string Failed(const char* step, HRESULT result) {
    return std::string(step) + " returned " + std::to_string(static_cast<long>(result));
}

} // namespace

std::string TakeDisplay(HWND hwnd, int modeWidth, int modeHeight, TakenDisplay* d) {
    if (!hwnd) return "no window";
    IDirectDraw* first = nullptr;
    HRESULT result = DirectDrawCreate(nullptr, &first, nullptr);
    if (result != DD_OK) return Failed("DirectDrawCreate", result);
    // From here d->dd holds the interface that every later step uses, so a failure past this point
    // leaves it in `d` for the caller to release.
    result = first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&d->dd));
    first->Release(); // the IDirectDraw4 reference keeps it
    if (result != DD_OK) return Failed("QueryInterface", result);
    result = d->dd->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (result != DD_OK) return Failed("SetCooperativeLevel", result);
    if (modeWidth != 0) {
        // The depth is always 16 bits, and a refresh rate of 0 leaves the rate to the driver; only
        // the width decides whether a mode is set, so a zero height is passed on as it stands.
        result = d->dd->SetDisplayMode(static_cast<DWORD>(modeWidth), static_cast<DWORD>(modeHeight), 16, 0, 0);
        if (result != DD_OK) return Failed("SetDisplayMode", result);
    }
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    // One CreateSurface call makes the front surface together with its attached back buffer,
    // because the surface is complex and flippable with a back-buffer count of 1;
    // GetAttachedSurface below only fetches that buffer.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    result = d->dd->CreateSurface(&desc, &d->primary, nullptr);
    if (result != DD_OK) return Failed("CreateSurface", result);
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    result = d->primary->GetAttachedSurface(&caps, &d->back);
    return result == DD_OK ? std::string() : Failed("GetAttachedSurface", result);
}

} // namespace testing_support
