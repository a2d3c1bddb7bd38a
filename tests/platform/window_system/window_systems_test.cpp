// The table of window systems: the one walk that chooses where the program
// runs (over made-up offers), and the table kept in step with the
// presenter's back ends.
#include <gtest/gtest.h>

#include <string>

#include "platform/presenter/backend_table.h"
#include "platform/window_system/video_driver.h"
#include "platform/window_system/window_systems.h"

namespace {

using platform::WindowSystem;
using platform::WindowSystemOffer;
using platform::WindowSystemSet;

// What each made-up system offers, and what the walk did with it.
struct Scripts {
    // Index 0 is Wayland, 1 is X11 and 2 is the console, in the same order as kRecords below; each
    // case overwrites all three before the walk.
    WindowSystemOffer offers[3];
    // These count the calls to each record's probe, so a case can tell whether the walk reached
    // the console, or whether it probed anything at all.
    int probed[3] = {};
    bool consoleChosen = false;
} g_scripts;

// Each index gets its own probe function because the table holds plain function pointers, which
// cannot carry state; each call counts itself and returns the offer scripted for its index.
template <int I>
WindowSystemOffer Offer() {
    ++g_scripts.probed[I];
    return g_scripts.offers[I];
}
// These return the place named by the scripted Wayland or X11 offer, for the records that take
// such a function.
std::string Named() { return g_scripts.offers[0].where; }
std::string Display() { return g_scripts.offers[1].where; }
void ChooseConsole() { g_scripts.consoleChosen = true; }
std::string NoDesktop(const std::string&) { return {}; }

// As the program's table: the same order, hints and drivers.
const platform::WindowSystemRecord kRecords[] = {
    {WindowSystem::Wayland, "Wayland", Offer<0>, "wayland,x11", "wayland", true, Named, nullptr, true, "", NoDesktop},
    {WindowSystem::X11, "X11", Offer<1>, "", "x11", true, Display, nullptr, true, "", NoDesktop},
    {WindowSystem::Console, "the console", Offer<2>, "dummy", "dummy", false, nullptr, ChooseConsole, false, "",
     NoDesktop},
};
// The count 3 must match the length of kRecords and the size of the arrays in Scripts.
const platform::WindowSystemTable kTable{kRecords, 3};

// Serves and CannotServe differ only in the second flag; the reason CannotServe carries comes back
// in the expected note. kAbsent is a value-initialised offer, used for a system that is not found
// at all.
WindowSystemOffer Serves(const char* where) { return {true, true, where, ""}; }
WindowSystemOffer CannotServe(const char* where, const char* why) { return {true, false, where, why}; }
const WindowSystemOffer kAbsent{};

// Take the row for a compositor that cannot serve, with a display present: the system stays Other,
// the hint narrows to "x11", and the note gives both the reason and the display.
TEST(WindowSystemWalk, TheFirstFoundDecidesAndOneThatCannotServeLeavesOnlyX11) {
    struct Case {
        const char* name;
        const char* asked; // SDL_VIDEODRIVER
        WindowSystemOffer wayland, x11, console;
        WindowSystem system;
        const char* hint;
        const char* note;
        // In these rows the console is probed only when neither Wayland nor X11 was found and no
        // driver was asked for.
        bool consoleProbed, consoleChosen;
    };
    const Case cases[] = {
        {"a compositor that serves, X11 behind it", nullptr, Serves("/run/w-1"), Serves(":5"), Serves("card0"),
         WindowSystem::Wayland, "wayland,x11", "", false, false},
        {"a compositor that cannot serve, and a display", nullptr, CannotServe("/run/w-1", "it offers no seat"),
         Serves(":5"), Serves("card0"), WindowSystem::Other, "x11",
         "cannot run on Wayland: it offers no seat; trying X11 on :5", false, false},
        {"a compositor that cannot serve, and no display", nullptr, CannotServe("/run/w-1", "it offers no seat"),
         kAbsent, Serves("card0"), WindowSystem::Other, "x11",
         "cannot run on Wayland: it offers no seat; no X11 display either", false, false},
        {"no compositor, a display: SDL's own order", nullptr, kAbsent, Serves(":5"), Serves("card0"),
         WindowSystem::X11, "", "", false, false},
        {"no display server, a device that serves", nullptr, kAbsent, kAbsent, Serves("card0"), WindowSystem::Console,
         "dummy", "", true, true},
        {"no display server, devices that cannot serve", nullptr, kAbsent, kAbsent,
         CannotServe("", "no output is connected"), WindowSystem::Other, "x11",
         "cannot run on the console: no output is connected", true, false},
        {"nothing at all: SDL's own order", nullptr, kAbsent, kAbsent, kAbsent, WindowSystem::Other, "", "", true,
         false},
        {"SDL_VIDEODRIVER naming Wayland first", "wayland,x11", Serves("/run/w-1"), Serves(":5"), Serves("card0"),
         WindowSystem::Wayland, "", "", false, false},
        {"SDL_VIDEODRIVER naming Wayland, no socket", "wayland", kAbsent, Serves(":5"), kAbsent, WindowSystem::Other,
         "", "", false, false},
        {"SDL_VIDEODRIVER naming X11", "x11", Serves("/run/w-1"), Serves(":5"), kAbsent, WindowSystem::X11, "", "",
         false, false},
        {"SDL_VIDEODRIVER naming the dummy driver", "dummy", kAbsent, kAbsent, Serves("card0"), WindowSystem::Other, "",
         "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning the whole struct also clears the probe counts and consoleChosen left by the
        // previous case.
        g_scripts = Scripts{{c.wayland, c.x11, c.console}};
        const platform::VideoDriverChoice choice = platform::WalkWindowSystems(kTable, c.asked);
        EXPECT_EQ(choice.system, c.system);
        EXPECT_EQ(choice.hint, c.hint);
        EXPECT_EQ(choice.note, c.note);
        EXPECT_EQ(g_scripts.probed[2] > 0, c.consoleProbed);
        EXPECT_EQ(g_scripts.consoleChosen, c.consoleChosen);
        // When SDL_VIDEODRIVER names drivers, the walk must decide without calling any probe.
        if (c.asked) {
            EXPECT_EQ(g_scripts.probed[0] + g_scripts.probed[1] + g_scripts.probed[2], 0);
        }
    }
}

// Each record names exactly the back ends that serve its system alone, so a
// back end added to one table and not the other is caught here.
TEST(WindowSystemTable, EachRecordNamesTheBackEndsOfItsOwn) {
    // This check uses the program's real tables, not kTable.
    const platform::WindowSystemTable systems = platform::ProgramWindowSystems();
    const platform::BackendTable backends = platform::ProgramBackends();
    for (int i = 0; i < systems.count; ++i) {
        const platform::WindowSystemRecord& record = systems.records[i];
        SCOPED_TRACE(record.name);
        std::string own;
        // own gathers, comma-joined, the names of the back ends whose set is exactly this record's
        // single system; a back end that serves several systems counts for no record.
        for (int b = 0; b < backends.count; ++b)
            if (backends.entries[b].on == WindowSystemSet{record.system})
                own += std::string(own.empty() ? "" : ",") + backends.entries[b].name;
        EXPECT_EQ(record.backends, own);
        EXPECT_STREQ(platform::WindowSystemName(record.system), record.name);
        // RecordOf must hand back the table's own entry, compared by address, and nullptr for
        // Other.
        EXPECT_EQ(platform::RecordOf(record.system), &record);
    }
    EXPECT_EQ(platform::RecordOf(WindowSystem::Other), nullptr);
}

// A single system reads "<name> only" and the full set reads "every window system"; a set lacking
// some systems lists them after "but", joined by "and", with Wayland before the console.
TEST(WindowSystemTable, WhereABackEndServesIsSaidFromItsSet) {
    const WindowSystemSet every = WindowSystemSet::Every();
    const struct {
        WindowSystemSet set;
        const char* said;
    } cases[] = {
        {WindowSystemSet{WindowSystem::X11}, "X11 only"},
        {WindowSystemSet{WindowSystem::Console}, "the console only"},
        {every.But(WindowSystem::Console), "every window system but the console"},
        {every.But(WindowSystem::Console).But(WindowSystem::Wayland),
         "every window system but Wayland and the console"},
        {every, "every window system"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::WhereItServes(c.set), c.said);
}

} // namespace
