// The window systems the program runs on, one record each, in the order the
// start tries them (video_driver.h walks this table): what a window system
// is called, whether it can serve here, which SDL video driver it runs on,
// the desktop it makes one instance per, and the presenter's back ends of
// its own. Adding a window system starts with a record here (see "Window
// systems" in docs/architecture.md).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/native_surface.h"

namespace platform {

// A set of window systems, WindowSystem::Other (SDL's dummy and off-screen
// drivers) among them: where a presenter's back end serves.
class WindowSystemSet {
public:
    constexpr WindowSystemSet(std::initializer_list<WindowSystem> systems) {
        for (WindowSystem system : systems) bits_ |= Bit(system);
    }
    static constexpr WindowSystemSet Every() {
        return {WindowSystem::Other, WindowSystem::X11, WindowSystem::Wayland, WindowSystem::Console};
    }
    constexpr WindowSystemSet But(WindowSystem system) const { return WindowSystemSet(bits_ & ~Bit(system)); }
    constexpr bool Has(WindowSystem system) const { return (bits_ & Bit(system)) != 0; }
    constexpr bool operator==(WindowSystemSet o) const { return bits_ == o.bits_; }
    constexpr bool operator!=(WindowSystemSet o) const { return bits_ != o.bits_; }

private:
    constexpr explicit WindowSystemSet(uint32_t bits) : bits_(bits) {}
    static constexpr uint32_t Bit(WindowSystem system) { return 1u << static_cast<unsigned>(system); }
    uint32_t bits_ = 0;
};

// "X11 only", "every window system but the console", ...: where a back end
// of `set` serves, for a line that says why it does not here.
std::string WhereItServes(WindowSystemSet set);

// What a window system offers here, asked before SDL's video starts and
// without taking anything.
struct WindowSystemOffer {
    bool found = false;    // there is one to ask (a compositor's socket, DISPLAY, a DRM device)
    bool canServe = false; // and the program can run on it
    std::string where;     // the socket, the display or the device
    std::string whyNot;    // why one that was found cannot serve
};

struct WindowSystemRecord {
    WindowSystem system;
    // In messages: "X11", "Wayland", "the console".
    const char* name;
    // Asked once per process where the start reaches it in the walk.
    WindowSystemOffer (*probe)();
    // SDL_VIDEODRIVER as the start hands it to SDL where this system serves;
    // empty: SDL's own order.
    const char* hint;
    // The SDL video driver its windows are on.
    const char* sdlDriver;
    // False where that driver is not the system's own (SDL's dummy driver
    // for the console): naming it in SDL_VIDEODRIVER then does not choose
    // this system, nor does SDL running on it, unless the walk chose it.
    bool driverIsItsOwn;
    // Where it is when SDL_VIDEODRIVER names its driver (nothing is probed
    // then: the user's word is SDL's); empty where none is to be found.
    std::string (*whereNamed)();
    // Called once the walk chose it, before SDL's video starts.
    void (*choose)();
    // Whether SDL's message box shows there; elsewhere its text goes to
    // stderr.
    bool showsMessageBox;
    // The presenter's back ends of its own (serving it only), by name, in
    // the presenter's order; the shared ones serve it too.
    const char* backends;
    // The desktop it serves, as a name fit for a file: the key of one
    // instance per desktop. `where` is its offer's.
    std::string (*desktopName)(const std::string& where);
};

struct WindowSystemTable {
    const WindowSystemRecord* records;
    int count;
};

// Wayland, X11, the console: the program's own table, in the walk's order.
WindowSystemTable ProgramWindowSystems();
// The record of `system` in the program's table; null for Other.
const WindowSystemRecord* RecordOf(WindowSystem system);
// The record's name; "another window system" for Other.
const char* WindowSystemName(WindowSystem system);

// The display name without its screen number, a local "unix:" host written as
// none, and '/' replaced; "none" for an empty or missing name.
std::string NormaliseDisplayName(const char* display);

} // namespace platform
