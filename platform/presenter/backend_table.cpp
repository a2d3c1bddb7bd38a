#include "platform/presenter/backend_table.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr WindowSystemSet kX11{WindowSystem::X11};
constexpr WindowSystemSet kWayland{WindowSystem::Wayland};
constexpr WindowSystemSet kConsole{WindowSystem::Console};
// SDL's window surface needs GL on Wayland, and the program keeps SDL's
// surface off GL.
constexpr WindowSystemSet kSdlWindowsButWayland = kSdlWindows.But(WindowSystem::Wayland);

// The order is the rule: the window's own memory first (shared-memory images
// of the frame's size and layout: no copy), then the frame scaled by the
// program into shared memory, then SDL's renderer (a GPU's scaling, only
// where shared memory is not to be had: it steps aside by itself on X11 with
// MIT-SHM, so a window system's own back ends belong above it), then SDL's
// window surface, which serves on every SDL video driver. A back end of
// another window system goes with the X11 ones, above the renderer.
const BackendEntry kProgramBackends[] = {
    {"direct", kX11, true, MakeShmDirectBackend},
    {"scaled", kX11, true, MakeShmScaledBackend},
    // Before SDL's renderer, which would take any Wayland window.
    {"wayland", kWayland, true, MakeWaylandBackend},
    {"wayland-xrgb8888", kWayland, true, MakeWaylandXrgbBackend},
    {"wayland-scaled", kWayland, true, MakeWaylandScaledBackend},
    // The console's scan-out buffers; nothing below serves there but memory.
    {"kms", kConsole, true, MakeKmsBackend},
    {"kms-scaled", kConsole, true, MakeKmsScaledBackend},
    {"renderer", kSdlWindows, true, MakeRendererBackend},
    {"sdl-surface", kSdlWindowsButWayland, true, MakeSdlSurfaceBackend},
    // Frames kept in memory and shown nowhere: for measuring the program
    // without a window system's cost, by hand only.
    {"memory", WindowSystemSet::Every(), false, MakeMemoryBackend},
};

// The names in a comma-separated list, spaces around them dropped.
std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        size_t first = start, last = end;
        while (first < last && list[first] == ' ') ++first;
        while (last > first && list[last - 1] == ' ') --last;
        if (last > first) names.push_back(list.substr(first, last - first));
        start = end + 1;
    }
    return names;
}

} // namespace

BackendTable ProgramBackends() {
    return BackendTable{kProgramBackends, static_cast<int>(sizeof kProgramBackends / sizeof kProgramBackends[0])};
}

std::string BackendsAskedFor() {
    const char* asked = std::getenv("QUORVEL_PRESENTER");
    return asked ? asked : "";
}

std::vector<BackendToTry> BackendsToTry(const BackendTable& table, const std::string& asked, WindowSystem system,
                                        std::vector<std::string>* unknown) {
    std::vector<BackendToTry> order;
    const std::vector<std::string> names = SplitNames(asked);
    if (names.empty()) {
        for (int i = 0; i < table.count; ++i) {
            const BackendEntry& entry = table.entries[i];
            if (entry.byDefault && entry.Serves(system)) order.push_back({&entry, false, true});
        }
        return order;
    }
    for (const std::string& name : names) {
        const BackendEntry* found = nullptr;
        for (int i = 0; i < table.count && !found; ++i)
            if (name == table.entries[i].name) found = &table.entries[i];
        if (!found) {
            unknown->push_back(name);
            continue;
        }
        bool twice = false;
        for (const BackendToTry& earlier : order) twice = twice || earlier.entry == found;
        if (!twice) order.push_back({found, true, found->Serves(system)});
    }
    return order;
}

std::string ListThatCannotServe(const BackendTable& table, const std::string& asked, WindowSystem system) {
    const std::vector<std::string> names = SplitNames(asked);
    if (names.empty()) return {};
    std::string why;
    for (const std::string& name : names) {
        const BackendEntry* found = nullptr;
        for (int i = 0; i < table.count && !found; ++i)
            if (name == table.entries[i].name) found = &table.entries[i];
        if (found && found->Serves(system)) return {};
        why += (why.empty() ? "" : "; ") + name + ": " +
               (found ? WhereItServes(found->on) : std::string("no such back end"));
    }
    std::string offered;
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].Serves(system))
            offered += std::string(offered.empty() ? "" : ", ") + table.entries[i].name;
    const std::string systemName = WindowSystemName(system);
    return "QUORVEL_PRESENTER=" + asked + " names no back end that serves a window on " + systemName + " (" + why +
           "); " + (offered.empty() ? "none serves there" : "on " + systemName + " there are " + offered);
}

} // namespace platform
