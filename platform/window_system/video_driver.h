// Which window system the program runs on, and so which driver SDL's video
// runs on: one walk of the table of window systems (window_systems.h).
// - SDL_VIDEODRIVER set by the user is obeyed as it is; the system whose own
//   driver it names first is the one chosen (where it is to be found);
// - else each window system is asked in the table's order (Wayland, X11, the
//   console), and the first that is found at all decides: where it can
//   serve it is chosen (Wayland with X11 as SDL's fall-back, where SDL's
//   Wayland driver fails); where it cannot, that is said in one line and
//   only X11 is tried (the program ends with 1 where that fails too);
// - where none is found (no compositor, no X display, no DRM device at all):
//   SDL's own order.
#pragma once

#include <string>

#include "platform/native_surface.h"
#include "platform/window_system/window_systems.h"

namespace platform {

struct VideoDriverChoice {
    // For SDL_HINT_VIDEODRIVER; empty: SDL's own choice (or the user's).
    std::string hint;
    // The line said on stderr before video starts; empty when all is well.
    std::string note;
    // The window system chosen; Other where SDL's own order (or a driver the
    // user named that is no system's own) decides.
    WindowSystem system = WindowSystem::Other;
    // Where it is: the compositor's socket, the X display, the DRM device.
    std::string where;
};

// The walk over `table` with SDL_VIDEODRIVER's value `asked` (null or empty:
// unset). It calls the probes of the records it reaches, and the chosen
// record's `choose`.
VideoDriverChoice WalkWindowSystems(const WindowSystemTable& table, const char* asked);

// The walk over the program's table, made once per process.
const VideoDriverChoice& ChooseVideoDriver();

// The one way to ask which window system the run is on: while SDL's video
// runs, the system whose driver it runs on (X11 where SDL fell back to it
// from Wayland); before, the one chosen. Other on SDL's dummy or off-screen
// drivers (but for the console's), or where nothing was chosen.
WindowSystem CurrentWindowSystem();
// Its record, through which the layer reaches it; null for Other.
const WindowSystemRecord* CurrentSystemRecord();
// SDL's video started on `driver`; null: it stopped.
void NoteVideoDriver(const char* driver);

} // namespace platform
