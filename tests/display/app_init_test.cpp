/*
 * Tests of the program's display start-up (AppInit), its back-buffer layout probe, and the release
 * and restore of its display objects, all run over the fake platform. The fake records every call
 * in order in fake::state().log, and failures are arranged by queueing HRESULTs on fake objects or
 * through the arrangeDisplay and arrangeSurface hooks. Each test begins from
 * ResetWithPictureAndFonts and ends with ResetProgramGlobals. The globals g_pDD, g_pDDSPrimary,
 * g_pDDSBack, g_pWork and the font blocks are then read back to see what was kept or given up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/fake/program_globals.h"
#include "tests/support/temp_folder.h"

namespace {

class AppInitTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWithPictureAndFonts(); }
    void TearDown() override { ResetProgramGlobals(); }

    // The log entries from the first one that starts with `from`.
    static std::vector<std::string> LogFrom(const std::string& from) {
        const auto& log = fake::state().log;
        // rfind(from, 0) == 0 is a prefix test. When no entry matches, it is log.end() and the
        // result is empty, which the failing-step test asserts against.
        auto it = std::find_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(from, 0) == 0; });
        return std::vector<std::string>(it, log.end());
    }
};

// The order of these calls is the program's fixed rule for taking the
// display over, not an accident of how AppInit is written: the cursor is
// hidden first, the first interface is given up for the newer one, the
// cooperative level comes before the mode, and the layout is probed on the
// back buffer before anything is drawn. A change here is a change of the
// program's behaviour and this list changes with it on purpose.
TEST_F(AppInitTest, TakesTheDisplayOverInItsFixedOrder) {
    EXPECT_EQ(AppInit(), 0);
    const std::vector<std::string> expected = {
        "ShowCursor FALSE",
        "DirectDrawCreate",
        "dd.QueryInterface",
        "dd.Release", // the first interface is given up; g_pDD holds its own reference
        "dd.SetCooperativeLevel 17",
        "dd.SetDisplayMode 640x480x16 0 0",
        "dd.CreateSurface primary",
        "primary.GetAttachedSurface",
        "back.GetDC",
        "SetPixel 0,0",
        "back.ReleaseDC",
        "back.Lock",
        "back.Unlock",
        "back.GetDC",
        "SetPixel 0,0",
        "back.ReleaseDC",
    };
    EXPECT_EQ(fake::state().log, expected);
    EXPECT_EQ(g_pDDSPrimary, fake::state().primary);
    EXPECT_EQ(g_pDDSBack, fake::state().back);
    EXPECT_NE(g_pWork, nullptr);
    // One hide and no show: the fake's display count ends at -1.
    EXPECT_EQ(fake::state().cursorCount, -1);
}

TEST_F(AppInitTest, DetectsTheLayoutOfTheBackBufferAndLeavesItsProbePixelBlack) {
    // locks holds the answers the fake's Lock gives in turn; b565 is the flag DetectPixelFormat
    // must return, and the counts say how often the probe locked and unlocked.
    struct Case {
        fake::Layout layout;
        std::deque<HRESULT> locks;
        WORD b565;
        int lockCalls, unlockCalls;
    };
    // With two busy answers the probe locks three times and unlocks once. When the lock is refused
    // it does not unlock and reports 0, the RGB555 answer, whatever the real layout.
    const Case cases[] = {
        {fake::Layout::RGB565, {}, 1, 1, 1},
        {fake::Layout::RGB555, {}, 0, 1, 1},
        {fake::Layout::RGB565, {DDERR_WASSTILLDRAWING, DDERR_WASSTILLDRAWING}, 1, 3, 1},
        {fake::Layout::RGB565, {DDERR_SURFACELOST}, 0, 1, 0}, // cannot be locked: taken as RGB555
    };
    for (const Case& c : cases) {
        // A fresh fake per case, so the call counts below start from zero each time.
        fake::Reset();
        fake::Surface* back = fake::MakeSurface("back", 640, 480, 1280, c.layout);
        // A nonzero word in the probe pixel, so the final check proves the probe leaves it 0, even
        // when the lock was refused.
        back->SetPixelWord(0, 0, 0x1234);
        back->lockResults = c.locks;
        EXPECT_EQ(DetectPixelFormat(back), c.b565);
        EXPECT_EQ(fake::state().Count("back.Lock"), c.lockCalls);
        EXPECT_EQ(fake::state().Count("back.Unlock"), c.unlockCalls);
        EXPECT_EQ(back->Pixel(0, 0), 0);
    }
}

TEST_F(AppInitTest, InstallsTheMasksOfTheDetectedLayout) {
    fake::state().displayLayout = fake::Layout::RGB555;
    ASSERT_EQ(AppInit(), 0);
    EXPECT_EQ(g_b565, 0);
    // The pair mask installed for the RGB555 layout.
    EXPECT_EQ(g_dwPairMaskA, 0x03E07C1Fu);
}

TEST_F(AppInitTest, AFailedDisplayStepIsShownAndNothingIsCalledOnReleasedObjects) {
    struct Case {
        std::function<void(fake::DirectDraw&)> arrangeDisplay;
        std::function<void(fake::Surface&)> arrangeSurface;
        std::string message;
        std::string failedCall;
    };
    // Each case makes exactly one display step fail, in the order AppInit takes them, and names
    // the box text it must show and the log entry of the failed call.
    const Case cases[] = {
        {[](fake::DirectDraw& dd) { dd.queryResults.push_back(E_NOINTERFACE); }, nullptr, "QueryInterface FAILED",
         "dd.QueryInterface"},
        {[](fake::DirectDraw& dd) { dd.cooperativeResults.push_back(DDERR_NOEXCLUSIVEMODE); }, nullptr,
         "SetCooperativeLevel FAILED", "dd.SetCooperativeLevel 17"},
        {[](fake::DirectDraw& dd) { dd.modeResults.push_back(DDERR_INVALIDMODE); }, nullptr, "SetDisplayMode\tFAILED",
         "dd.SetDisplayMode 640x480x16 0 0"},
        {[](fake::DirectDraw& dd) { dd.createSurfaceResults.push_back(DDERR_OUTOFMEMORY); }, nullptr,
         "CreateSurface\tFAILED", "dd.CreateSurface primary"},
        {nullptr, [](fake::Surface& s) { s.attachResults.push_back(DDERR_NOTFOUND); }, "GetAttachedSurface FAILED",
         "primary.GetAttachedSurface"},
    };
    for (const Case& c : cases) {
        // Fresh globals and fake per case, so one case's released objects do not reach the next.
        ResetWithPictureAndFonts();
        fake::state().arrangeDisplay = c.arrangeDisplay;
        fake::state().arrangeSurface = c.arrangeSurface;

        EXPECT_EQ(AppInit(), 1) << c.message;
        EXPECT_EQ(fake::state().messageBoxes, std::vector<std::string>{c.message});
        // Whatever was obtained before the failure is given up and the globals are left null.
        EXPECT_EQ(g_pDD, nullptr);
        EXPECT_EQ(g_pDDSPrimary, nullptr);
        EXPECT_EQ(g_pDDSBack, nullptr);
        // After the failed call only releases, the cursor and the box.
        std::vector<std::string> after = LogFrom(c.failedCall);
        ASSERT_FALSE(after.empty()) << c.message;
        // Starts at 1 because after[0] is the failed call itself.
        for (size_t i = 1; i < after.size(); ++i)
            EXPECT_TRUE(after[i].find(".Release") != std::string::npos || after[i].rfind("ShowCursor", 0) == 0 ||
                        after[i].rfind("MessageBoxA", 0) == 0)
                << c.message << ": then " << after[i];
    }
}

// A work buffer and fonts already present must survive AppInit: the same pointers come back and no
// box is shown.
TEST_F(AppInitTest, ASetBufferIsNotMadeAgainAndSetFontsAreNotReadAgain) {
    WORD* work = static_cast<WORD*>(std::malloc(WORK_BYTES));
    g_pWork = work;
    BYTE* fonts = g_pCmFont;
    EXPECT_EQ(AppInit(), 0);
    EXPECT_EQ(g_pWork, work);
    EXPECT_EQ(g_pCmFont, fonts);
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

TEST_F(AppInitTest, AMissingFontIsShownAndTheDisplayIsTakenOverAgain) {
    testing_support::TempFolder folder("appinit");
    // Entering the empty folder makes it the working directory, so neither font file can be read.
    ASSERT_TRUE(folder.Enter()); // neither font file here
    FreeFontBlock(g_pCmFont);
    g_pCmFont = nullptr;
    FreeFontBlock(g_pEmFont);
    g_pEmFont = nullptr;

    EXPECT_EQ(AppInit(), 0);

    EXPECT_EQ(fake::state().messageBoxes, (std::vector<std::string>{"Error!! Cm not find!", "Error!! Em not find!"}));
    // After the two boxes the display is taken over a second time, and the state checked below is
    // the second take-over's: the fake's default layout gives g_b565 1 and the cursor is hidden
    // once in all.
    EXPECT_EQ(fake::state().Count("DirectDrawCreate"), 2);
    EXPECT_NE(g_pDD, nullptr);
    EXPECT_EQ(g_pDDSBack, fake::state().back);
    EXPECT_EQ(g_b565, 1);
    EXPECT_EQ(fake::state().cursorCount, -1);
}

TEST_F(AppInitTest, ReleaseGivesEachObjectUpOnceAndIsSafeToRepeat) {
    ASSERT_EQ(AppInit(), 0);
    fake::Surface* primary = fake::state().primary;
    ReleaseDirectDraw();
    // The second call must find nothing to release: primary.Release is counted once in all.
    ReleaseDirectDraw();
    EXPECT_EQ(g_pDD, nullptr);
    EXPECT_EQ(g_pDDSPrimary, nullptr);
    EXPECT_EQ(g_pDDSBack, nullptr);
    EXPECT_TRUE(primary->released);
    EXPECT_TRUE(fake::state().displays.back()->released);
    EXPECT_EQ(fake::state().Count("primary.Release"), 1);
}

TEST_F(AppInitTest, ReleaseWithoutADisplayObjectLeavesTheSurfaceAlone) {
    fake::Surface* orphan = fake::MakeSurface("primary", 640, 480, 1280, fake::Layout::RGB565);
    g_pDDSPrimary = orphan;
    // With g_pDD null the surface is neither released nor cleared, so the test puts the global
    // back to null itself.
    ReleaseDirectDraw();
    EXPECT_EQ(g_pDDSPrimary, orphan);
    EXPECT_EQ(fake::state().Count("primary.Release"), 0);
    g_pDDSPrimary = nullptr;
}

TEST_F(AppInitTest, RestorePrimaryAnswersWhatRestoreAnswered) {
    ASSERT_EQ(AppInit(), 0);
    // Each queued Restore answer is returned unchanged.
    for (HRESULT hr : {DD_OK, DDERR_SURFACELOST, DDERR_WRONGMODE}) {
        fake::state().primary->restoreResults.push_back(hr);
        EXPECT_EQ(RestorePrimary(), hr);
    }
    ReleaseDirectDraw();
    EXPECT_NE(RestorePrimary(), DD_OK); // nothing to restore, and no call on a released object
}

} // namespace
