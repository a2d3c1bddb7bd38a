// The window systems the program runs on, one record each, in the order the
// start tries them (video_driver.h walks this table): what a window system
// is called, whether it can serve here, which SDL video driver it runs on,
// the desktop it makes one instance per, the presenter's back ends of its
// own, and the hooks through which the rest of the layer reaches it (as SDL
// keeps one table of functions per video driver). The record is declared
// here, low among the layer's rooms, and filled in each system's own folder,
// high among them, where its hooks can use the rooms they serve; the
// program's table of them is put together above those folders
// (platform/system_table/). See "Window systems" in docs/architecture.md.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/monitor_rect.h"
#include "platform/native_surface.h"
#include "platform/screen_layout.h"
#include "platform/win32_api.h"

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

// Errors of a window system caught over a span (WindowSystemRecord's
// catchErrors).
class CaughtSystemErrors {
public:
    virtual ~CaughtSystemErrors() = default;
    // "an X error": what one of them is called in messages.
    virtual const char* Called() const = 0;
    // The first one caught so far; empty: none.
    virtual std::string First() = 0;
};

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

    // The hooks: what the layer asks of the system the run is on (the
    // record of CurrentWindowSystem(), or of a window's own system). Each is
    // null where the system does nothing there; the caller then does what
    // SDL alone does, which is also what runs where SDL's own order chose a
    // driver of no record.

    // Video. After SDL's video started on the system's driver, before any
    // event is read; false ends the start with the reason (the console:
    // its seat, device and keys).
    bool (*startVideo)(std::string* whyNot) = nullptr;
    // When video stops, every record's, whether it ran or not: what the
    // system holds past SDL (its own connections, watches, the device).
    void (*stopVideo)() = nullptr;
    // Who is at `where` in "... did not answer": "the compositor at ";
    // null: the X display that SDL's own order begins with.
    const char* answeringAt = nullptr;
    // The display as the user named it, in messages; `window` null before
    // (or without) one. Empty: $DISPLAY's.
    std::string (*displayName)(SDL_Window* window, const std::string& where) = nullptr;

    // Windows. The system's handles of SDL's window, for the back ends.
    NativeSurface (*nativeSurfaceOf)(SDL_Window* window) = nullptr;
    // A window of ours was made (Wayland marks it where another process of
    // ours can find it).
    void (*windowMade)(const char* className) = nullptr;
    // The window shown in a colour of its own from the first moment.
    void (*paintBackground)(SDL_Window* window, uint8_t red, uint8_t green, uint8_t blue) = nullptr;
    // Waits until the window's connection has input or `ms` passed; null:
    // a rest of `ms`.
    void (*waitForInput)(SDL_Window* window, int ms) = nullptr;
    // The window's pixel format where SDL knows none, and the screen's
    // default one.
    bool (*windowFormat)(SDL_Window* window, ScreenFormat* format) = nullptr;
    bool (*screenDefaultFormat)(SDL_Window* window, ScreenFormat* format) = nullptr;

    // Another instance's window (the second start). Finding it may say
    // itself why it cannot be had (the console's screen), and returns null.
    HWND (*findOtherInstanceWindow)(const char* className, const char* windowName) = nullptr;
    bool (*otherWindowIconic)(HWND window) = nullptr;
    bool (*bringOtherWindowForward)(HWND window) = nullptr;
    bool (*showOtherWindow)(HWND window, int command) = nullptr;

    // Keys and events. Its keys come with window id 0, meant for the
    // program's window, fresh presses by their nature (the console's).
    bool keysForNoWindow = false;
    // Its server's own key presses tell a held key's repeats from fresh
    // presses (sdl/key_focus.h), through takeNativeEvent.
    bool tellsFreshPresses = false;
    // SDL's window-manager event: the system takes what it watches in it
    // (a change of screen); true where it was a fresh key press.
    bool (*takeNativeEvent)(const SDL_Event& event) = nullptr;
    // Why its server went away under the program; empty while it is there.
    std::string (*connectionLost)() = nullptr;

    // The screen. The mode the system set itself (the console's), where it
    // has: its size and bits of colour.
    bool (*screenMode)(int* width, int* height, int* depth) = nullptr;
    // Device pixels per window pixel (an output's scale); null: 1.
    int (*screenScale)(SDL_Window* window) = nullptr;
    // A count that moves with every change of screen; null: none happen.
    uint32_t (*screenChanges)(SDL_Window* window) = nullptr;
    // Switched away from (another VT): nothing is shown.
    bool (*away)() = nullptr;

    // Placement. The system puts a full-screen window on an output of its
    // own choice and sizes it (a compositor): the window only asks for the
    // state, and again where sizedBeforeScale says it was sized wrongly.
    bool placesWindowsItself = false;
    bool (*sizedBeforeScale)(int width, int height) = nullptr;
    // SDL's global pointer position is no more than a guess (Wayland: a
    // client learns it over its own surfaces only).
    bool hidesPointer = false;
    // Its own list of monitors, where SDL's displays fall short (RandR 1.5
    // lists one screen split into monitors as several), in the order window
    // managers number them; `window` null before one exists.
    bool (*monitors)(SDL_Window* window, std::vector<MonitorRect>* monitors, int* pointerX, int* pointerY,
                     bool* hasPointer) = nullptr;
    // Starts following changes of screen for the window.
    void (*watchScreenChanges)(SDL_Window* window) = nullptr;
    // A window manager runs that takes requests for the full-screen state.
    bool (*windowManagerDoesFullScreen)(SDL_Window* window) = nullptr;
    // Asks a window manager for the full-screen state on the monitor (its
    // index in `monitors`), where one listens.
    void (*requestFullScreen)(SDL_Window* window, int monitorIndex) = nullptr;

    // SDL's message box, shown the system's way (X11: in colours that show
    // on any X screen); null: SDL_ShowMessageBox as it is.
    int (*showMessageBox)(const SDL_MessageBoxData* box, int* button) = nullptr;

    // The presenter's "renderer": whether a GPU could scale the frame here
    // and the system's own back ends cannot serve (false with the reason);
    // null: not known on this system.
    bool (*rendererWorthTrying)(SDL_Window* window, std::string* whyNot) = nullptr;
    // Catches the system's errors on the window's connection while the
    // returned scope lives (X11: a GLX refusal while SDL makes its renderer
    // would end the process in Xlib's default handler); null: none to catch.
    std::unique_ptr<CaughtSystemErrors> (*catchErrors)(const NativeSurface& native) = nullptr;
};

struct WindowSystemTable {
    const WindowSystemRecord* records;
    int count;
};

// Wayland, X11, the console: the program's own table, in the walk's order
// (defined in platform/system_table/, above the systems' folders).
WindowSystemTable ProgramWindowSystems();
// The record of `system` in the program's table; null for Other.
const WindowSystemRecord* RecordOf(WindowSystem system);
// The record's name; "another window system" for Other.
const char* WindowSystemName(WindowSystem system);

// The display name without its screen number, a local "unix:" host written as
// none, and '/' replaced; "none" for an empty or missing name.
std::string NormaliseDisplayName(const char* display);

} // namespace platform
