/*
 * Turns the table of window systems and SDL_VIDEODRIVER into one VideoDriverChoice, made once per
 * process by ChooseVideoDriver, and tracks the driver SDL's video actually runs on. Until
 * NoteVideoDriver is called with a driver, CurrentWindowSystem answers with that choice. After
 * that, it answers with the system NoteVideoDriver matched, until a null call stops it.
 */
#include "platform/window_system/video_driver.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Where a system that was found cannot serve, SDL is handed X11 alone.
const WindowSystemRecord* FallBack(const WindowSystemTable& table, int* index) {
    for (int i = 0; i < table.count; ++i)
        if (table.records[i].system == WindowSystem::X11) {
            *index = i;
            return &table.records[i];
        }
    return nullptr;
}

// SDL_VIDEODRIVER as the user wrote it: SDL reads the list itself; the
// system is the one whose own driver comes first in it.
VideoDriverChoice Named(const WindowSystemTable& table, const std::string& asked) {
    VideoDriverChoice choice;
    // Only the driver named first counts: with no comma, find gives npos and the whole value is
    // taken, so "x11" and "x11,wayland" both compare "x11".
    const std::string first = asked.substr(0, asked.find(','));
    for (int i = 0; i < table.count; ++i) {
        const WindowSystemRecord& record = table.records[i];
        if (!record.driverIsItsOwn || !record.whereNamed || first != record.sdlDriver) continue;
        // The first record whose driver matches is the only one asked; the hint stays empty, so
        // SDL reads the user's list itself.
        choice.where = record.whereNamed();
        if (!choice.where.empty()) choice.system = record.system;
        break;
    }
    return choice;
}

bool g_videoRuns = false;
WindowSystem g_videoSystem = WindowSystem::Other;

} // namespace

VideoDriverChoice WalkWindowSystems(const WindowSystemTable& table, const char* asked) {
    if (asked && *asked) return Named(table, asked);
    VideoDriverChoice choice;
    for (int i = 0; i < table.count; ++i) {
        const WindowSystemRecord& record = table.records[i];
        const WindowSystemOffer offer = record.probe();
        // A record that is not found is skipped, so the first record found decides and those after
        // it are never probed.
        if (!offer.found) continue;
        if (offer.canServe) {
            choice.system = record.system;
            choice.where = offer.where;
            choice.hint = record.hint;
            if (record.choose) record.choose();
            return choice;
        }
        int fallBackIndex = -1;
        const WindowSystemRecord* fallBack = FallBack(table, &fallBackIndex);
        if (!fallBack) return choice;
        // The system stays Other here: which one runs is learned later from the driver SDL reports
        // to NoteVideoDriver.
        choice.hint = fallBack->sdlDriver;
        choice.note = std::string("cannot run on ") + record.name + ": " + offer.whyNot;
        // Said of the fall-back only where the walk had not reached it yet.
        if (fallBackIndex > i) {
            const WindowSystemOffer other = fallBack->probe();
            choice.note += other.found ? std::string("; trying ") + fallBack->name + " on " + other.where
                                       : std::string("; no ") + fallBack->name + " display either";
        }
        return choice;
    }
    return choice;
}

const VideoDriverChoice& ChooseVideoDriver() {
    // Made on the first call only: SDL_VIDEODRIVER is read and the probes run once, and later
    // changes to the variable are not seen.
    static const VideoDriverChoice choice = WalkWindowSystems(ProgramWindowSystems(), std::getenv("SDL_VIDEODRIVER"));
    return choice;
}

WindowSystem CurrentWindowSystem() { return g_videoRuns ? g_videoSystem : ChooseVideoDriver().system; }

const WindowSystemRecord* CurrentSystemRecord() { return RecordOf(CurrentWindowSystem()); }

void NoteVideoDriver(const char* driver) {
    g_videoRuns = driver != nullptr;
    g_videoSystem = WindowSystem::Other;
    if (!driver) return;
    const WindowSystemTable table = ProgramWindowSystems();
    for (int i = 0; i < table.count; ++i) {
        const WindowSystemRecord& record = table.records[i];
        if (std::strcmp(record.sdlDriver, driver) != 0) continue;
        // A driver that is not the system's own counts only when the walk chose that system; the
        // search stops at the first record with that driver name either way.
        if (record.driverIsItsOwn || record.system == ChooseVideoDriver().system) g_videoSystem = record.system;
        return;
    }
}

} // namespace platform
