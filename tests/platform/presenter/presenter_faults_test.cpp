// What the presenter does when a back end fails under it, over made-up back
// ends (scripted_backend.h): a frame drawn in the memory of a back end that
// breaks or is replaced, a canvas that is not there now or is gone, and a
// canvas that cannot be set up at all. The log pins the order of events:
// a back end's memory must outlive the frame drawn in it until another has
// shown that frame (the AddressSanitizer build also sees every read of it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/presenter/scripted_backend.h"

namespace {

using platform::PairHalf;
using scripted::g_scripts;
using scripted::LogText;
using scripted::Shown;

using PresenterFaults = scripted::PresenterTest;

constexpr uint16_t kDrawn = 0xABCD; // the frame drawn in a back end's pair

TEST_F(PresenterFaults, AFrameDrawnInABackEndsPairOutlivesItUntilAnotherHasShownIt) {
    struct Case {
        const char* name;
        std::function<void()> script; // "one" holds the pair in each
        bool resizedBeforeTheFlip;    // else "one" breaks on the frame
        bool shown;                   // the frame drawn in one's pair
        const char* log;              // after one more frame drawn elsewhere (0x1234)
    };
    const Case cases[] = {
        {"the next shows it at once", [] {}, false, true,
         "one made\none shows abcd: broken\ntwo made\ntwo shows abcd\none gone\ntwo shows 1234\n"},
        {"the next is slow: the pair stays until a frame is shown", [] { g_scripts[1].shows = {Shown::NotNow}; }, false,
         false, "one made\none shows abcd: broken\ntwo made\ntwo shows abcd: not now\ntwo shows 1234\none gone\n"},
        {"the next breaks too: it goes, the pair stays", [] { g_scripts[1].shows = {Shown::Broken}; }, false, true,
         "one made\none shows abcd: broken\ntwo made\ntwo shows abcd: broken\ntwo gone\nthree made\nthree shows "
         "abcd\none gone\nthree shows 1234\n"},
        {"the next scales it onto its canvas", [] { g_scripts[1].scaled = true; }, false, true,
         "one made\none shows abcd: broken\ntwo made\ntwo shows abcd\none gone\ntwo shows 1234\n"},
        {"the window changed: the new pair takes it", [] {}, true, true,
         "one made\none made\none shows abcd\none gone\none shows 1234\n"},
        {"the window changed and the new one is slow", [] { g_scripts[0].shows = {Shown::NotNow}; }, true, false,
         "one made\none made\none shows abcd: not now\none shows 1234\none gone\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_scripts[0].holdsPair = true;
        if (!c.resizedBeforeTheFlip) g_scripts[0].shows = {Shown::Broken};
        c.script();
        Make();
        int pitch = 0;
        auto* pair = static_cast<uint16_t*>(presenter_->PairMemory(PairHalf::Next, 4, 3, true, &pitch));
        ASSERT_NE(pair, nullptr);
        ASSERT_TRUE(presenter_->IsWindowMemory(pair));
        std::fill(pair, pair + 12, kDrawn);
        if (c.resizedBeforeTheFlip) window_.width = 1024;
        EXPECT_EQ(presenter_->Present(pair, pitch, 4, 3, true), c.shown);
        // The program draws its next frame where the presenter's memory is
        // now, else in its own.
        uint16_t* next = static_cast<uint16_t*>(presenter_->PairMemory(PairHalf::Next, 4, 3, true, &pitch));
        if (next)
            std::fill(next, next + 12, uint16_t{0x1234});
        else
            next = frame_.data(), pitch = 8;
        EXPECT_TRUE(presenter_->Present(next, pitch, 4, 3, true));
        EXPECT_EQ(LogText(), c.log);
    }
}

TEST_F(PresenterFaults, DroppedWhileAFrameIsOnItsWayEveryBackEndGoes) {
    g_scripts[0].holdsPair = true;
    g_scripts[0].shows = {Shown::Broken};
    g_scripts[1].shows = {Shown::NotNow};
    Make();
    int pitch = 0;
    void* pair = presenter_->PairMemory(PairHalf::Next, 4, 3, true, &pitch);
    ASSERT_NE(pair, nullptr);
    EXPECT_FALSE(presenter_->Present(pair, pitch, 4, 3, true));
    presenter_->Drop();
    EXPECT_EQ(LogText(), "one made\none shows 0000: broken\ntwo made\ntwo shows 0000: not now\ntwo gone\none gone\n");
    EXPECT_STREQ(presenter_->BackendName(), "none");
}

TEST_F(PresenterFaults, ACanvasNotThereNowIsWaitedForAndOneThatWentIsLeft) {
    struct Case {
        const char* name;
        std::vector<Shown> canvas; // "one"'s answers, then a canvas
        std::vector<bool> shown;   // frames in turn
        const char* chosen;
        const char* said;
        const char* log;
    };
    const Case cases[] = {
        {"not now, twice",
         {Shown::NotNow, Shown::NotNow},
         {false, false, true},
         "one",
         "the display server is slow to take frames through one; waiting\n",
         "one made\none: no canvas: not now\none: no canvas: not now\none shows 1234\n"},
        {"gone: the next shows the same frame",
         {Shown::Broken},
         {true, true},
         "two",
         "one stopped: its canvas went\n",
         "one made\none: no canvas: broken\none gone\ntwo made\ntwo shows 1234\ntwo shows 1234\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_scripts[0].scaled = true;
        g_scripts[0].canvasAnswers.assign(c.canvas.begin(), c.canvas.end());
        Make();
        for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(Frame(), c.shown[i]) << "frame " << i;
        EXPECT_STREQ(presenter_->BackendName(), c.chosen);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(LogText(), c.log);
        EXPECT_EQ(g_scripts[0].made, 1);
    }
}

TEST_F(PresenterFaults, ACanvasThatCannotBeSetUpIsAFaultAndTheNextServes) {
    struct Case {
        const char* name;
        bool places, writable;
        const char* asked;
        const char* chosen;
        const char* said; // the start of the one line
    };
    const Case cases[] = {
        {"no memory for the frame", false, true, "", "two",
         "showing frames through two (one: no memory for the frame's rectangle)\n"},
        {"a format the scaler cannot write", true, false, "", "two",
         "showing frames through two (one: 8-bit indexed colour (8 bits per pixel); frames are shown on true colour"},
        {"named alone", false, true, "one", "none",
         "none of the back ends in QUORVEL_PRESENTER=one can show frames on this window (one: no memory for the "
         "frame's rectangle)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_scripts[0].scaled = true;
        g_scripts[0].places = c.places;
        g_scripts[0].canvasWritable = c.writable;
        Make(c.asked);
        EXPECT_EQ(Frame(), *c.asked == '\0');
        EXPECT_EQ(Frame(), *c.asked == '\0');
        EXPECT_STREQ(presenter_->BackendName(), c.chosen);
        EXPECT_EQ(Said().rfind(c.said, 0), 0u) << Said();
        // Made once, gone before anything else was made, and not made again
        // while the window stays as it is.
        EXPECT_EQ(g_scripts[0].made, 1);
        EXPECT_EQ(scripted::Log().at(1), "one gone");
    }
}

} // namespace
