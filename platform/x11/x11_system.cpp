#include "platform/x11/x11_system.h"

#include <SDL_syswm.h>

#include <cstdlib>

#include "platform/x11/box_colours.h"
#include "platform/x11/foreign_window.h"
#include "platform/x11/key_presses.h"
#include "platform/x11/lost_server.h"
#include "platform/x11/monitors.h"
#include "platform/x11/own_window.h"
#include "platform/x11/screen_changes.h"
#include "platform/x11/server_features.h"
#include "platform/x11/window_visual.h"
#include "platform/x11/x_errors.h"

namespace platform {

namespace {

// An X server is not asked before SDL's video starts: SDL's own order,
// which begins with X11, finds out.
WindowSystemOffer Offer() {
    WindowSystemOffer offer;
    const char* display = std::getenv("DISPLAY");
    offer.found = offer.canServe = display && *display;
    if (offer.found) offer.where = display;
    return offer;
}

std::string NamedDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

// DISPLAY as it is when asked, not as the start found it: a process that
// names another display before it takes its lock is keyed by that one.
std::string Desktop(const std::string&) { return NormaliseDisplayName(std::getenv("DISPLAY")); }

bool StartVideo(std::string*) {
    // Before any of the server's events is read: its key presses are told
    // from those SDL makes up (platform/sdl/key_focus.h).
    WatchX11KeyPresses();
    WatchForLostServer();
    return true;
}

// The window's own display; before a window, $DISPLAY's (the caller's).
std::string DisplayName(SDL_Window* window, const std::string&) {
    return window ? XDisplayNameOf(window) : std::string();
}

NativeSurface NativeSurfaceOf(SDL_Window* window) {
    NativeSurface native;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return native;
    native.system = WindowSystem::X11;
    native.connection = info.info.x11.display;
    native.surface = static_cast<uintptr_t>(info.info.x11.window);
#else
    (void)window;
#endif
    return native;
}

bool OtherWindowIconic(HWND window) { return IsForeignWindowIconic(window) != FALSE; }
bool BringOtherWindowForward(HWND window) { return RaiseForeignWindow(window) != FALSE; }
bool ShowOtherWindow(HWND window, int command) { return ShowForeignWindow(window, command) != FALSE; }

bool TakeNativeEvent(const SDL_Event& event) {
    const bool fresh = TakeX11KeyEvent(event) == X11KeyEvent::Fresh;
    TakeScreenChange(event);
    return fresh;
}

// RandR's changes of screen: a new size, monitors added or taken away.
uint32_t CountedScreenChanges(SDL_Window*) { return ScreenChanges(); }

bool Monitors(SDL_Window* window, std::vector<MonitorRect>* monitors, int* pointerX, int* pointerY, bool* hasPointer) {
    return window ? XMonitorsOf(window, monitors, pointerX, pointerY, hasPointer)
                  : XMonitorsOfDefaultDisplay(monitors, pointerX, pointerY, hasPointer);
}

// Window managers that know the monitor request keep the full-screen window
// on that monitor; the others take the monitor the window is on.
void RequestFullScreen(SDL_Window* window, int monitorIndex) {
    RequestFullScreenMonitor(window, monitorIndex);
    RequestFullScreenState(window);
}

int ShowMessageBox(const SDL_MessageBoxData* box, int* button) {
    const BoxColours colours; // held until the box is gone
    SDL_MessageBoxData coloured = *box;
    coloured.colorScheme = colours.Scheme();
    return SDL_ShowMessageBox(&coloured, button);
}

// Asking the X server costs nothing, unlike starting GL to find out.
bool RendererWorthTrying(SDL_Window* window, std::string* whyNot) {
    XServerFeatures features;
    if (!XServerFeaturesOf(window, &features)) return false;
    if (features.localSharedMemory) {
        *whyNot = "X11 shared memory serves";
        return false;
    }
    if (!features.directRendering) {
        *whyNot = "the X server offers no GPU (neither DRI3 nor DRI2)";
        return false;
    }
    return true;
}

class CaughtXErrors final : public CaughtSystemErrors {
public:
    explicit CaughtXErrors(::Display* display) : caught_(display) {}
    const char* Called() const override { return "an X error"; }
    std::string First() override { return caught_.First(); }

private:
    CaughtErrors caught_;
};

std::unique_ptr<CaughtSystemErrors> CatchErrors(const NativeSurface& native) {
    if (!native.connection) return nullptr;
    return std::make_unique<CaughtXErrors>(static_cast<::Display*>(native.connection));
}

WindowSystemRecord MakeRecord() {
    WindowSystemRecord record{WindowSystem::X11, "X11", Offer,           "",     "x11", true, NamedDisplay,
                              nullptr,           true,  "direct,scaled", Desktop};
    record.startVideo = StartVideo;
    record.stopVideo = CloseForeignConnection;
    record.displayName = DisplayName;
    record.nativeSurfaceOf = NativeSurfaceOf;
    record.paintBackground = SetWindowBackground;
    record.waitForInput = WaitForWindowInput;
    record.windowFormat = XVisualFormatOf;
    record.screenDefaultFormat = XScreenVisualFormatOf;
    record.findOtherInstanceWindow = FindForeignWindow;
    record.otherWindowIconic = OtherWindowIconic;
    record.bringOtherWindowForward = BringOtherWindowForward;
    record.showOtherWindow = ShowOtherWindow;
    record.tellsFreshPresses = true;
    record.takeNativeEvent = TakeNativeEvent;
    record.screenChanges = CountedScreenChanges;
    record.monitors = Monitors;
    record.watchScreenChanges = WatchScreenChanges;
    record.windowManagerDoesFullScreen = WindowManagerDoesFullScreen;
    record.requestFullScreen = RequestFullScreen;
    record.showMessageBox = ShowMessageBox;
    record.rendererWorthTrying = RendererWorthTrying;
    record.catchErrors = CatchErrors;
    return record;
}

} // namespace

const WindowSystemRecord& X11Record() {
    static const WindowSystemRecord record = MakeRecord();
    return record;
}

} // namespace platform
