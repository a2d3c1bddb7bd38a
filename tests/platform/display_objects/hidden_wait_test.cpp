// A display whose window is minimised rests on the window's events in its
// flip and restore; what arrives meanwhile stays for the message loop.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ddraw_api.h"
#include "tests/platform/x_server_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/display_takeover.h"

// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include "tests/support/x_windows.h"

namespace {

constexpr int kWaitMs = testing_support::kHangGuardMs;
constexpr UINT kOwnMessage = 0x0401; // in the range programs use for their own

bool Received(UINT message) {
    const std::vector<MSG>& all = testing_support::ReceivedMessages();
    return std::any_of(all.begin(), all.end(), [&](const MSG& m) { return m.message == message; });
}

// A close request as a window manager sends it, from another connection.
void RequestClose(const std::string& display, unsigned long window) {
    ::Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    testing_support::RequestClose(x, window);
    XCloseDisplay(x);
}

class HiddenWaitTest : public testing_support::ScreenTest {};

TEST_F(HiddenWaitTest, RestingWhileMinimisedTakesNoMessageAway) {
    QUORVEL_NEED_PROGRAM("xdotool");
    QUORVEL_NEED(StartScreen({640, 480, 16, true}));
    HWND hwnd = testing_support::MakeWindow(640, 480, true);
    ASSERT_NE(hwnd, nullptr);
    testing_support::TakenDisplay taken;
    ASSERT_EQ(testing_support::TakeDisplay(hwnd, 640, 480, &taken), "");
    IDirectDraw4* dd = taken.dd;
    IDirectDrawSurface4* primary = taken.primary;
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);

    const unsigned long xid = testing_support::XWindowOf(hwnd);
    ASSERT_EQ(testing_support::RunCommand({"xdotool", "windowminimize", std::to_string(xid)},
                                          {"DISPLAY=" + server().display()}, kWaitMs),
              0);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return IsIconic(hwnd) != FALSE; }, kWaitMs));

    // A message of the program's own and a close from the window manager
    // come while it rests, frame after frame, as the program's loop does.
    testing_support::ReceivedMessages().clear();
    ASSERT_TRUE(PostMessageA(nullptr, kOwnMessage, 0, 0));
    ASSERT_NO_FATAL_FAILURE(RequestClose(server().display(), xid));
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
        EXPECT_NE(primary->Restore(), DD_OK);
    }
    // Nothing reached the window from inside the display's calls: a close
    // handled there would destroy the surfaces under their caller.
    EXPECT_TRUE(testing_support::ReceivedMessages().empty());

    // Both are there for the loop to take: the close is sent to the window,
    // which goes, and the posted message comes out of the queue.
    bool posted = false, quit = false;
    MSG msg{};
    for (int turn = 0; turn < kWaitMs / 2 && !(posted && quit); ++turn) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            SDL_Delay(2);
            continue;
        }
        posted = posted || msg.message == kOwnMessage;
        quit = quit || msg.message == WM_QUIT; // asked for by the window's destruction
    }
    EXPECT_TRUE(posted);
    EXPECT_TRUE(Received(WM_CLOSE));
    EXPECT_TRUE(quit);
    primary->Release();
    dd->Release();
}

} // namespace
