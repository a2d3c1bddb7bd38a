// The program's window systems, in the order the start tries them: here,
// above the systems' folders, so that each fills its own record where its
// hooks can reach the rooms they serve, and nothing below names a system.
#include "platform/console/console_system.h"
#include "platform/wayland/wayland_system.h"
#include "platform/window_system/window_systems.h"
#include "platform/x11/x11_system.h"

namespace platform {

// SDL 2.26 tries X11 first and would take Wayland only where no X server
// answers, and it crashes on a compositor without a seat; so the compositor
// is asked first. The console comes last: only where no display server is
// named at all.
WindowSystemTable ProgramWindowSystems() {
    static const WindowSystemRecord records[] = {WaylandRecord(), X11Record(), ConsoleRecord()};
    return WindowSystemTable{records, static_cast<int>(sizeof records / sizeof records[0])};
}

} // namespace platform
