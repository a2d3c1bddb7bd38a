// Which back ends the presenter tries, in which order, on which window
// system: one table, and the one rule that reads it with QUORVEL_PRESENTER.
//
// With QUORVEL_PRESENTER unset, every entry marked `byDefault` whose window
// system is the window's is tried, in the table's order, each falling back
// to the next. QUORVEL_PRESENTER=a,b,... (as SDL_VIDEODRIVER) means only
// those, in that order; a name that is no back end is said once.
#pragma once

#include <string>
#include <vector>

#include "platform/native_surface.h"
#include "platform/presenter/backend.h"
#include "platform/window_system/window_systems.h"

namespace platform {

struct BackendEntry {
    const char* name;
    // The window systems it serves: one (a back end of its own, named in
    // its record), every one whose windows SDL shows itself (kSdlWindows),
    // or every one (showing frames nowhere).
    WindowSystemSet on;
    // Tried without being named; false for one that serves only by hand.
    bool byDefault;
    MakeBackend make;

    bool Serves(WindowSystem system) const { return on.Has(system); }
};

// Every window system whose windows SDL shows itself: not the console, where
// SDL's windows are the dummy driver's memory.
constexpr WindowSystemSet kSdlWindows = WindowSystemSet::Every().But(WindowSystem::Console);

struct BackendTable {
    const BackendEntry* entries;
    int count;
};

// The program's own table (see backend_table.cpp).
BackendTable ProgramBackends();

// The makers in the program's table.
std::unique_ptr<Backend> MakeShmDirectBackend(const ShowTarget& target, BackendMaking* making);
std::unique_ptr<Backend> MakeShmScaledBackend(const ShowTarget& target, BackendMaking* making);
std::unique_ptr<Backend> MakeWaylandBackend(const ShowTarget& target, BackendMaking* making);
std::unique_ptr<Backend> MakeWaylandXrgbBackend(const ShowTarget& target, BackendMaking* making);
std::unique_ptr<Backend> MakeWaylandScaledBackend(const ShowTarget& target, BackendMaking* making);
std::unique_ptr<Backend> MakeKmsBackend(const ShowTarget& target, BackendMaking* making);
std::unique_ptr<Backend> MakeKmsScaledBackend(const ShowTarget& target, BackendMaking* making);
std::unique_ptr<Backend> MakeRendererBackend(const ShowTarget& target, BackendMaking* making);
std::unique_ptr<Backend> MakeSdlSurfaceBackend(const ShowTarget& target, BackendMaking* making);
std::unique_ptr<Backend> MakeMemoryBackend(const ShowTarget& target, BackendMaking* making);

// QUORVEL_PRESENTER as the user wrote it; empty when unset.
std::string BackendsAskedFor();

// The back ends to try, in order, for a window on `system`: the table's
// default order where `asked` is empty, else the comma-separated names in
// `asked` alone (entries of another window system among them included, so
// that their maker is never called but the reason is said). Names in
// `asked` that are no back end go to `unknown`.
struct BackendToTry {
    const BackendEntry* entry;
    bool named;
    bool servesWindow; // false: named, but for another window system
};
std::vector<BackendToTry> BackendsToTry(const BackendTable& table, const std::string& asked, WindowSystem system,
                                        std::vector<std::string>* unknown);

// Where `asked` names back ends and none of them serves a window on
// `system` (each is no back end or one of another window system), the one
// line that says so: what was asked, why each cannot serve, and which back
// ends the window system has. Empty where `asked` is empty or one serves.
// Such a list could never show a frame: on Wayland not even the window
// would appear (a compositor maps a window with its first buffer).
std::string ListThatCannotServe(const BackendTable& table, const std::string& asked, WindowSystem system);

} // namespace platform
