#include "platform/window_system/window_systems.h"

#include <cstdlib>

#include "platform/console/console.h"
#include "platform/wayland/compositor_probe.h"

namespace platform {

namespace {

WindowSystemOffer WaylandOffer() {
    const wayland::CompositorOffer& compositor = wayland::ProbeCompositor();
    WindowSystemOffer offer;
    offer.found = !compositor.socket.empty();
    offer.canServe = compositor.CanServe();
    offer.where = compositor.socket;
    if (offer.found && !offer.canServe) offer.whyNot = compositor.WhyNot();
    return offer;
}

// An X server is not asked before SDL's video starts: SDL's own order,
// which begins with X11, finds out.
WindowSystemOffer X11Offer() {
    WindowSystemOffer offer;
    const char* display = std::getenv("DISPLAY");
    offer.found = offer.canServe = display && *display;
    if (offer.found) offer.where = display;
    return offer;
}

WindowSystemOffer ConsoleOffer() {
    const console::Offer& device = console::Probe();
    WindowSystemOffer offer;
    offer.found = device.anyDevice || device.CanServe();
    offer.canServe = device.CanServe();
    offer.where = device.device;
    offer.whyNot = device.whyNot;
    return offer;
}

std::string NamedCompositor() { return wayland::CompositorSocket(); }
std::string NamedDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

// On Wayland the compositor's socket is the desktop, whatever DISPLAY names
// (its XWayland, say).
std::string WaylandDesktop(const std::string& socket) { return "wayland" + NormaliseDisplayName(socket.c_str()); }
// DISPLAY as it is when asked, not as the start found it: a process that
// names another display before it takes its lock is keyed by that one.
std::string X11Desktop(const std::string&) { return NormaliseDisplayName(std::getenv("DISPLAY")); }
// One instance per seat.
std::string ConsoleDesktop(const std::string&) { return console::LockKey(); }

// SDL 2.26 tries X11 first and would take Wayland only where no X server
// answers, and it crashes on a compositor without a seat; so the compositor
// is asked first. The console comes last: only where no display server is
// named at all.
const WindowSystemRecord kProgramWindowSystems[] = {
    {WindowSystem::Wayland, "Wayland", WaylandOffer, "wayland,x11", "wayland", true, NamedCompositor, nullptr,
     // SDL runs zenity for it (FACTS.md); without it the text goes to stderr.
     true, "wayland,wayland-xrgb8888,wayland-scaled", WaylandDesktop},
    {WindowSystem::X11, "X11", X11Offer, "", "x11", true, NamedDisplay, nullptr, true, "direct,scaled", X11Desktop},
    // SDL's KMSDRM driver is kept out: it would take the device and load a
    // GL stack. SDL's dummy driver holds the windows and events; the console
    // unit shows the frames and reads the keys.
    {WindowSystem::Console, console::kName, ConsoleOffer, "dummy", "dummy", false, nullptr, console::Choose,
     // Nobody could click a box away in SDL's dummy windows.
     false, "kms,kms-scaled", ConsoleDesktop},
};

} // namespace

WindowSystemTable ProgramWindowSystems() {
    return WindowSystemTable{kProgramWindowSystems,
                             static_cast<int>(sizeof kProgramWindowSystems / sizeof kProgramWindowSystems[0])};
}

const WindowSystemRecord* RecordOf(WindowSystem system) {
    const WindowSystemTable table = ProgramWindowSystems();
    for (int i = 0; i < table.count; ++i)
        if (table.records[i].system == system) return &table.records[i];
    return nullptr;
}

const char* WindowSystemName(WindowSystem system) {
    const WindowSystemRecord* record = RecordOf(system);
    return record ? record->name : "another window system";
}

std::string WhereItServes(WindowSystemSet set) {
    if (set == WindowSystemSet::Every()) return "every window system";
    const WindowSystemTable table = ProgramWindowSystems();
    int served = 0;
    std::string only, missing;
    for (int i = 0; i < table.count; ++i) {
        const WindowSystemRecord& record = table.records[i];
        if (set.Has(record.system)) {
            ++served;
            only = record.name;
        } else {
            missing += (missing.empty() ? "" : " and ") + std::string(record.name);
        }
    }
    if (served == 1 && !set.Has(WindowSystem::Other)) return only + " only";
    return "every window system but " + missing;
}

std::string NormaliseDisplayName(const char* display) {
    if (!display || !*display) return "none";
    std::string name = display;
    // [host]:number[.screen]: every screen of one server is one desktop.
    const size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        const size_t dot = name.find('.', colon);
        if (dot != std::string::npos) name.erase(dot);
        // "unix:0" is the local server that ":0" names.
        if (name.compare(0, colon, "unix") == 0) name.erase(0, colon);
    }
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

} // namespace platform
