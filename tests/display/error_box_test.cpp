/*
 * Checks that ErrorBox tears the display down before it shows its box, and that it formats
 * printf-style text. The display is built by hand from the fake DirectDraw, and the box callback
 * looks at the program globals at the moment the box appears. The second test checks the formatted
 * text and its cut at 127 characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/fake/program_globals.h"

namespace {

class ErrorBoxTest : public ::testing::Test {
protected:
    // Globals are reset on both ends so that pointers such as g_pDD set by one test never reach
    // the next.
    void SetUp() override { ResetProgramGlobals(); }
    void TearDown() override { ResetProgramGlobals(); }
};

TEST_F(ErrorBoxTest, ReleasesTheDisplayBeforeTheBoxAndKeepsTheCursorCount) {
    IDirectDraw* first = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
    // The program's IDirectDraw4 interface is queried from a first object and stored in g_pDD.
    ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&g_pDD)), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    ASSERT_EQ(g_pDD->CreateSurface(&desc, &g_pDDSPrimary, nullptr), DD_OK);
    g_pDDSBack = fake::state().back;
    // A count of -1 means the cursor is hidden.
    fake::state().cursorCount = -1; // hidden, as after start-up

    bool displayGoneWhenShown = false;
    fake::state().onMessageBox = [&](const std::string&) {
        // The callback runs while the box is shown, so this records whether all three display
        // pointers were already null and the cursor count was 0 at that moment.
        displayGoneWhenShown = !g_pDD && !g_pDDSPrimary && !g_pDDSBack && fake::state().cursorCount == 0;
    };
    ErrorBox("SetDisplayMode\tFAILED");

    EXPECT_TRUE(displayGoneWhenShown);
    EXPECT_EQ(fake::state().messageBoxes, std::vector<std::string>{"SetDisplayMode\tFAILED"});
    // After the box the count is back at -1, so the cursor is hidden again.
    EXPECT_EQ(fake::state().cursorCount, -1);
    EXPECT_EQ(fake::state().Count("primary.Release"), 1);
}

TEST_F(ErrorBoxTest, FormatsPrintfStyleAndCutsLongTextsAt127Characters) {
    ErrorBox("%s %d", "code", 42);
    ErrorBox("%s", std::string(300, 'x').c_str());
    ASSERT_EQ(fake::state().messageBoxes.size(), 2u);
    EXPECT_EQ(fake::state().messageBoxes[0], "code 42");
    // The 300-character text comes back as its first 127 characters.
    EXPECT_EQ(fake::state().messageBoxes[1], std::string(127, 'x'));
}

} // namespace
