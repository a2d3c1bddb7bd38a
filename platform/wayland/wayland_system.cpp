#include "platform/wayland/wayland_system.h"

#include <SDL_syswm.h>

#include "platform/foreign_handle.h"
#include "platform/posix/peer_windows.h"
#include "platform/wayland/compositor_probe.h"
#include "platform/wayland/connection_watch.h"
#include "platform/wayland/output_watch.h"

namespace platform {

namespace {

WindowSystemOffer Offer() {
    const wayland::CompositorOffer& compositor = wayland::ProbeCompositor();
    WindowSystemOffer offer;
    offer.found = !compositor.socket.empty();
    offer.canServe = compositor.CanServe();
    offer.where = compositor.socket;
    if (offer.found && !offer.canServe) offer.whyNot = compositor.WhyNot();
    return offer;
}

std::string NamedCompositor() { return wayland::CompositorSocket(); }

// The compositor's socket is the desktop, whatever DISPLAY names (its
// XWayland, say).
std::string Desktop(const std::string& socket) { return "wayland" + NormaliseDisplayName(socket.c_str()); }

void StopVideo() {
    wayland::ForgetConnection();
    wayland::StopWatchingOutputs();
}

std::string DisplayName(SDL_Window*, const std::string& socket) { return socket; }

NativeSurface NativeSurfaceOf(SDL_Window* window) {
    NativeSurface native;
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return native;
    native.system = WindowSystem::Wayland;
    native.connection = info.info.wl.display;
    native.surface = reinterpret_cast<uintptr_t>(info.info.wl.surface);
#else
    (void)window;
#endif
    return native;
}

// No client sees another's windows: another process of ours finds our
// window through the mark it leaves, and asks it to come forward.
void WindowMade(const char* className) { MarkPeerWindow(className); }
HWND FindOtherInstanceWindow(const char* className, const char*) {
    const pid_t peer = FindPeerWindow(className);
    return peer ? ForeignHandle(static_cast<unsigned long>(peer)) : nullptr;
}
bool BringOtherWindowForward(HWND window) { return AskPeerForward(static_cast<pid_t>(ForeignWindowId(window))); }

int ScreenScale(SDL_Window* window) { return window ? wayland::WatchOutputs().scale : 1; }
// An output's new mode or scale.
uint32_t ScreenChanges(SDL_Window* window) { return window ? wayland::WatchOutputs().changes : 0; }

// The back ends of its own come first in the table: where the renderer is
// asked, they could not serve.
bool RendererWorthTrying(SDL_Window*, std::string*) { return true; }

WindowSystemRecord MakeRecord() {
    // Naming Wayland first keeps X11 as SDL's fall-back where its Wayland
    // driver fails.
    WindowSystemRecord record{WindowSystem::Wayland, "Wayland", Offer, "wayland,x11", "wayland", true, NamedCompositor,
                              nullptr,
                              // SDL runs zenity for it (FACTS.md); without it the text goes to stderr.
                              true, "wayland,wayland-xrgb8888,wayland-scaled", Desktop};
    record.stopVideo = StopVideo;
    record.answeringAt = "the compositor at ";
    record.displayName = DisplayName;
    record.nativeSurfaceOf = NativeSurfaceOf;
    record.windowMade = WindowMade;
    record.findOtherInstanceWindow = FindOtherInstanceWindow;
    // A compositor does not tell one client of another's state, nor shows
    // another's window for it: otherWindowIconic and showOtherWindow stay
    // null.
    record.bringOtherWindowForward = BringOtherWindowForward;
    record.connectionLost = wayland::ConnectionLost;
    record.screenScale = ScreenScale;
    record.screenChanges = ScreenChanges;
    record.placesWindowsItself = true;
    record.sizedBeforeScale = wayland::SizedBeforeTheScale;
    record.hidesPointer = true;
    record.rendererWorthTrying = RendererWorthTrying;
    return record;
}

} // namespace

const WindowSystemRecord& WaylandRecord() {
    static const WindowSystemRecord record = MakeRecord();
    return record;
}

} // namespace platform
