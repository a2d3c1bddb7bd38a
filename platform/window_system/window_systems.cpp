/*
 * Lookups over the program's table of window systems, and two texts built from it: one for
 * messages, one fit to key an instance per desktop.
 */
#include "platform/window_system/window_systems.h"

namespace platform {

const WindowSystemRecord* RecordOf(WindowSystem system) {
    const WindowSystemTable table = ProgramWindowSystems();
    for (int i = 0; i < table.count; ++i)
        if (table.records[i].system == system) return &table.records[i];
    // No record has the system (Other among them): null.
    return nullptr;
}

const char* WindowSystemName(WindowSystem system) {
    const WindowSystemRecord* record = RecordOf(system);
    return record ? record->name : "another window system";
}

std::string WhereItServes(WindowSystemSet set) {
    // The whole set is matched first, so a set holding every system, Other included, never lists
    // records.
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
    // Example: a set of X11 alone gives "X11 only"; the same set with Other added gives "every
    // window system but" followed by the other two records' names.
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
