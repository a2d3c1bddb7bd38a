#include "platform/console/console_system.h"

#include <cerrno> // program_invocation_short_name
#include <cstdio>

#include "platform/console/console.h"

namespace platform {

namespace {

WindowSystemOffer Offer() {
    const console::Offer& device = console::Probe();
    WindowSystemOffer offer;
    offer.found = device.anyDevice || device.CanServe();
    offer.canServe = device.CanServe();
    offer.where = device.device;
    offer.whyNot = device.whyNot;
    return offer;
}

// One instance per seat.
std::string Desktop(const std::string&) { return console::LockKey(); }

// SDL's dummy driver holds the windows and events, and the console unit the
// screen and keys: no console, no video.
bool StartVideo(std::string* whyNot) { return console::Start(whyNot); }

std::string DisplayName(SDL_Window*, const std::string&) { return console::kName; }

// The console shows every window of SDL's dummy driver: there is one.
NativeSurface NativeSurfaceOf(SDL_Window*) {
    NativeSurface native;
    native.system = WindowSystem::Console;
    return native;
}

// The other instance's window is the screen itself and cannot be raised:
// the second start says so, and goes.
HWND FindOtherInstanceWindow(const char*, const char*) {
    std::fprintf(stderr, "%s: already running on %s of %s\n", program_invocation_short_name, console::kName,
                 console::SeatName().c_str());
    std::fflush(stderr);
    return nullptr;
}

bool ScreenMode(int* width, int* height, int* depth) {
    if (!console::Started()) return false;
    const console::ScanoutMode mode = console::Mode();
    *width = mode.width;
    *height = mode.height;
    *depth = mode.Depth();
    return true;
}

bool RendererWorthTrying(SDL_Window*, std::string* whyNot) {
    *whyNot = "the console's scan-out buffers are the program's own";
    return false;
}

WindowSystemRecord MakeRecord() {
    // SDL's KMSDRM driver is kept out: it would take the device and load a
    // GL stack. SDL's dummy driver holds the windows and events; the console
    // unit shows the frames and reads the keys. It comes last in the walk:
    // only where no display server is named at all.
    WindowSystemRecord record{WindowSystem::Console, console::kName, Offer, "dummy", "dummy", false, nullptr,
                              console::Choose,
                              // Nobody could click a box away in SDL's dummy windows.
                              false, "kms,kms-scaled", Desktop};
    record.startVideo = StartVideo;
    record.stopVideo = console::Stop;
    record.displayName = DisplayName;
    record.nativeSurfaceOf = NativeSurfaceOf;
    record.findOtherInstanceWindow = FindOtherInstanceWindow;
    // Its keys (evdev's, or the terminal's) come into SDL's queue for no
    // window; fresh presses by their nature, as evdev reports changes only.
    record.keysForNoWindow = true;
    record.screenMode = ScreenMode;
    record.away = console::Away;
    record.rendererWorthTrying = RendererWorthTrying;
    return record;
}

} // namespace

const WindowSystemRecord& ConsoleRecord() {
    static const WindowSystemRecord record = MakeRecord();
    return record;
}

} // namespace platform
