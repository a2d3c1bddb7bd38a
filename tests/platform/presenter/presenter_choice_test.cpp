// The presenter's choice of back end, over made-up back ends and a made-up
// window (scripted_backend.h): which it takes, which it passes over, what it
// says, and when it picks again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/presenter/scripted_backend.h"

namespace {

using platform::PairHalf;
using platform::WindowSystem;
using scripted::g_scripts;
using scripted::kNames;
using scripted::Script;
using scripted::Shown;

using PresenterChoice = scripted::PresenterTest;

TEST_F(PresenterChoice, TheFirstThatServesIsTakenAndOnlyARealFaultIsSaid) {
    struct Case {
        const char* name;
        bool oneMakes, oneFault, twoMakes, twoFault;
        const char* chosen;
        const char* said; // the one line, or "" for none
    };
    const Case cases[] = {
        {"the first serves", true, false, true, false, "one", ""},
        {"not its window: quietly the next", false, false, true, false, "two", ""},
        {"a fault: the next, and why", false, true, true, false, "two",
         "showing frames through two (one: one cannot)\n"},
        {"faults down to the last", false, true, false, true, "three",
         "showing frames through three (one: one cannot; two: two cannot)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        said_.clear();
        g_scripts[0].makes = c.oneMakes;
        g_scripts[0].fault = c.oneFault;
        g_scripts[1].makes = c.twoMakes;
        g_scripts[1].fault = c.twoFault;
        Make();
        EXPECT_TRUE(Frame());
        EXPECT_STREQ(presenter_->BackendName(), c.chosen);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(g_scripts[3].made, 0) << "a back end for use by name only was tried";
        EXPECT_FALSE(g_scripts[0].lastNamed);
    }
}

TEST_F(PresenterChoice, OffItsWindowSystemABackEndIsNeverMade) {
    window_.native.system = WindowSystem::Wayland;
    Make();
    EXPECT_TRUE(Frame());
    EXPECT_STREQ(presenter_->BackendName(), "three");
    EXPECT_EQ(g_scripts[0].made + g_scripts[1].made, 0);
    EXPECT_EQ(Said(), "");
}

TEST_F(PresenterChoice, ABrokenBackEndIsLeftForTheNextAndTriedAgainOnANewTarget) {
    g_scripts[0].shows = {Shown::Broken};
    Make();
    // The frame that broke the first is shown by the second at once.
    EXPECT_TRUE(Frame());
    EXPECT_STREQ(presenter_->BackendName(), "two");
    EXPECT_EQ(Said(), "one stopped: it fell over\n");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Frame());
    EXPECT_EQ(g_scripts[0].made, 1);
    EXPECT_EQ(g_scripts[1].made, 1) << "picked again while nothing changed";

    // A new size, then a new window: everything may serve again.
    window_.width = 1024;
    EXPECT_TRUE(Frame());
    EXPECT_STREQ(presenter_->BackendName(), "one");
    EXPECT_EQ(g_scripts[0].made, 2);
    window_.native.surface = 0x600001;
    EXPECT_TRUE(Frame());
    EXPECT_EQ(g_scripts[0].made, 3);
    // So does a frame of another shape.
    EXPECT_TRUE(presenter_->Present(frame_.data(), 4, 2, 3, true));
    EXPECT_EQ(g_scripts[0].made, 4);
    EXPECT_EQ(Said(), "one stopped: it fell over\n");
}

TEST_F(PresenterChoice, EverythingBrokenShowsNothingAndSaysSoOnce) {
    for (Script& s : g_scripts) s.shows = {Shown::Broken};
    g_scripts[2].makes = false;
    g_scripts[2].fault = true;
    Make();
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_STREQ(presenter_->BackendName(), "none");
    EXPECT_EQ(Said(),
              "one stopped: it fell over\ntwo stopped: it fell over\n"
              "no way to show frames on this window (three: three cannot)\n");
    EXPECT_EQ(g_scripts[2].made, 1) << "tried again while the window stayed as it was";
    // Once the window changes, everything is tried again.
    window_.height = 700;
    EXPECT_TRUE(Frame());
    EXPECT_STREQ(presenter_->BackendName(), "one");
}

TEST_F(PresenterChoice, ASlowBackEndIsKeptAndSaidOnce) {
    g_scripts[0].shows = {Shown::NotNow, Shown::NotNow, Shown::NotNow, Shown::Yes, Shown::NotNow, Shown::NotNow};
    Make();
    const bool want[] = {false, false, false, true, false, false, true};
    for (bool shown : want) EXPECT_EQ(Frame(), shown);
    EXPECT_EQ(g_scripts[0].made, 1);
    EXPECT_EQ(g_scripts[1].made, 0);
    EXPECT_EQ(Said(), "the display server is slow to take frames through one; waiting\n");
}

TEST_F(PresenterChoice, ANamedListMeansOnlyThoseInItsOrder) {
    struct Case {
        const char* asked;
        WindowSystem system;
        bool threeMakes;
        const char* chosen;
        int made[4];
        const char* said;
    };
    const Case cases[] = {
        {"four", WindowSystem::X11, true, "four", {0, 0, 0, 1}, ""},
        {"three,one", WindowSystem::X11, true, "three", {0, 0, 1, 0}, ""},
        {" two , three", WindowSystem::X11, false, "two", {0, 1, 0, 0}, ""},
        {"three,four",
         WindowSystem::X11,
         false,
         "four",
         {0, 0, 1, 1},
         "showing frames through four (three: three cannot)\n"},
        // Where none serves, it is said once, and nothing is tried again
        // while the window stays as it is.
        {"three",
         WindowSystem::X11,
         false,
         "none",
         {0, 0, 1, 0},
         "none of the back ends in QUORVEL_PRESENTER=three can show frames on this window (three: three cannot)\n"},
        // One of another window system among them: the others are tried.
        {"one,three",
         WindowSystem::Wayland,
         true,
         "three",
         {0, 0, 1, 0},
         "showing frames through three (one: it serves no window on Wayland)\n"},
        {"nine,four",
         WindowSystem::X11,
         true,
         "four",
         {0, 0, 0, 1},
         "QUORVEL_PRESENTER names \"nine\", which is no presenter back end (there are one, two, three, four)\n"},
        {",", WindowSystem::X11, true, "one", {1, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        SetUp();
        said_.clear();
        g_scripts[2].makes = c.threeMakes;
        window_.native.system = c.system;
        Make(c.asked);
        Frame();
        Frame();
        EXPECT_STREQ(presenter_->BackendName(), c.chosen);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g_scripts[i].made, c.made[i]) << kNames[i];
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(refused_, std::vector<std::string>{});
        // A back end named knows it: the renderer skips its own reasons then.
        for (const Script& script : g_scripts) {
            if (!script.made) continue;
            EXPECT_EQ(script.lastNamed, std::string(c.asked) != ",");
        }
    }
}

// A list none of whose names serves the window's system would never show a
// frame (on Wayland not even the window): the start ends with one line that
// says what was asked and what the window system has, before anything is
// made; asked again, it is not made either.
TEST_F(PresenterChoice, AListThatCannotServeTheWindowSystemEndsTheStart) {
    const struct {
        const char* asked;
        WindowSystem system;
        const char* line;
        bool threeMakes = true;
    } cases[] = {
        {"one,two", WindowSystem::Wayland,
         "QUORVEL_PRESENTER=one,two names no back end that serves a window on Wayland (one: X11 only; two: X11 "
         "only); on Wayland there are three, four"},
        {"nine", WindowSystem::X11,
         "QUORVEL_PRESENTER=nine names no back end that serves a window on X11 (nine: no such back end); on X11 "
         "there are one, two, three, four"},
        // On Wayland a list (named or the default) that serves the system
        // but never this window ends the start too: nothing would map it.
        {"three", WindowSystem::Wayland,
         "none of the back ends in QUORVEL_PRESENTER=three can show a window on this compositor (three: three "
         "cannot)",
         false},
        {"", WindowSystem::Wayland, "no back end can show a window on this compositor", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        SetUp();
        said_.clear();
        refused_.clear();
        window_.native.system = c.system;
        g_scripts[2].makes = c.threeMakes;
        Make(c.asked);
        EXPECT_FALSE(Frame());
        EXPECT_FALSE(Frame());
        EXPECT_EQ(refused_, std::vector<std::string>{c.line});
        EXPECT_EQ(Said(), "");
        // Nothing of another window system is made, and nothing twice.
        for (const Script& script : g_scripts)
            EXPECT_EQ(script.made, &script == &g_scripts[2] && !c.threeMakes ? 1 : 0);
    }
}

// The rule on the program's own table: SDL's window surface needs GL on
// Wayland, which the program keeps it from, so it serves no Wayland window.
TEST(ProgramBackendList, ServesOrNotByWindowSystem) {
    const struct {
        const char* asked;
        WindowSystem system;
        bool serves;
    } cases[] = {
        {"direct", WindowSystem::Wayland, false},
        {"scaled,bogus", WindowSystem::Wayland, false},
        {"sdl-surface", WindowSystem::Wayland, false},
        {"direct,wayland", WindowSystem::Wayland, true},
        {"renderer", WindowSystem::Wayland, true},
        {"wayland", WindowSystem::X11, false},
        {"wayland-scaled,sdl-surface", WindowSystem::X11, true},
        {"memory", WindowSystem::Other, true},
        {"", WindowSystem::Wayland, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " on " + platform::WindowSystemName(c.system));
        EXPECT_EQ(platform::ListThatCannotServe(platform::ProgramBackends(), c.asked, c.system).empty(), c.serves);
    }
    EXPECT_EQ(platform::ListThatCannotServe(platform::ProgramBackends(), "direct", WindowSystem::Wayland),
              "QUORVEL_PRESENTER=direct names no back end that serves a window on Wayland (direct: X11 only); on "
              "Wayland there are wayland, wayland-xrgb8888, wayland-scaled, renderer, memory");
}

// The program's own table: the memory back end serves by name only, on any
// window system, with its pair as the window's memory.
TEST_F(PresenterChoice, TheMemoryBackEndHoldsTheFlippingPair) {
    window_.native.system = WindowSystem::Other;
    platform::Presenter::Setup setup;
    setup.asked = "memory";
    setup.say = [this](const std::string& line) { said_.push_back(line); };
    platform::Presenter presenter(Window(), setup);
    int pitch = 0;
    auto* next = static_cast<uint16_t*>(presenter.PairMemory(PairHalf::Next, 4, 3, true, &pitch));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(pitch, 8);
    EXPECT_STREQ(presenter.BackendName(), "memory");
    EXPECT_TRUE(presenter.IsWindowMemory(next));
    next[5] = 0xBEEF;
    ASSERT_TRUE(presenter.Present(next, pitch, 4, 3, true));
    // The frame just shown is the shown half; the next half is the other.
    auto* shown = static_cast<uint16_t*>(presenter.PairMemory(PairHalf::Shown, 4, 3, true, &pitch));
    EXPECT_EQ(shown, next);
    EXPECT_NE(presenter.PairMemory(PairHalf::Next, 4, 3, true, &pitch), next);
    // A frame drawn elsewhere is copied into the pair.
    ASSERT_TRUE(presenter.Present(frame_.data(), 8, 4, 3, true));
    shown = static_cast<uint16_t*>(presenter.PairMemory(PairHalf::Shown, 4, 3, true, &pitch));
    EXPECT_EQ(shown[11], 0x1234);
    EXPECT_FALSE(presenter.IsWindowMemory(frame_.data()));
    EXPECT_EQ(Said(), "");
}

TEST_F(PresenterChoice, ScaledFramesGetTheBarsOncePerBuffer) {
    for (bool wholeWindow : {true, false}) {
        SCOPED_TRACE(wholeWindow ? "whole window" : "the frame's rectangle");
        SetUp();
        Script& canvas = g_scripts[2];
        canvas.scaled = true;
        canvas.wholeWindow = wholeWindow;
        window_.width = 6;
        window_.height = 3;
        Make("three");
        // A 4x3 frame in a 6x3 window: one pixel wide bars left and right,
        // the frame itself unscaled between them.
        const std::vector<uint16_t> frame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        for (int i = 0; i < 4; ++i) {
            const int buffer = canvas.nextCanvas;
            ASSERT_TRUE(presenter_->Present(frame.data(), 8, 4, 3, true));
            const std::vector<uint16_t> want =
                !wholeWindow ? std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                : i < 2      ? std::vector<uint16_t>{0, 1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0, 9, 10, 11, 12, 0}
                        // a mark in a bar stays: each buffer had its bars once
                        : std::vector<uint16_t>{0x5555, 1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0, 9, 10, 11, 12, 0};
            EXPECT_EQ(canvas.canvas[buffer], want) << "frame " << i;
            if (wholeWindow && i < 2) canvas.canvas[buffer][0] = 0x5555;
        }
        EXPECT_EQ(canvas.placed.x, 1);
        EXPECT_EQ(canvas.placed.width, 4);
    }
}

} // namespace
