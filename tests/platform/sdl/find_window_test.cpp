// Another process finds the window of class "QV" through the X server,
// restores it when minimised, and raises it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/x_server_fixture.h"

// After the test headers: Xlib's macros (None, Bool) would break them.
#include "tests/support/x_windows.h"

namespace {

constexpr int kWaitMs = testing_support::kHangGuardMs; // a hang guard, not a measure

class FindWindowTest : public testing_support::ScreenTest {
protected:
    std::string Activate() {
        std::string out;
        EXPECT_EQ(testing_support::RunCommand({PLATFORM_PROBE, "activate", "QV"}, {"DISPLAY=" + server().display()},
                                              kWaitMs, &out),
                  0);
        return out;
    }
};

// The position of a top-level window in the stacking order (higher is in
// front), or -1.
int StackPosition(::Display* display, Window window) {
    const std::vector<Window> stack = testing_support::TopLevelWindows(display);
    const auto found = std::find(stack.begin(), stack.end(), window);
    return found == stack.end() ? -1 : static_cast<int>(found - stack.begin());
}

TEST_F(FindWindowTest, NothingToFindWithoutTheWindow) {
    QUORVEL_NEED(StartScreen({}));
    EXPECT_EQ(Activate(), "none\n");
}

TEST_F(FindWindowTest, RaisesTheWindowAboveAnotherWithoutAWindowManager) {
    QUORVEL_NEED(StartScreen({}));
    HWND hwnd = testing_support::MakeWindow(640, 480, true);
    ASSERT_NE(hwnd, nullptr);
    const Window ours = testing_support::XWindowOf(hwnd);

    ::Display* display = XOpenDisplay(server().display().c_str());
    ASSERT_NE(display, nullptr);
    const Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
    XMapRaised(display, cover);
    XSync(display, False);
    ASSERT_GT(StackPosition(display, cover), StackPosition(display, ours));

    EXPECT_EQ(Activate(), "found iconic=0\n");
    XSync(display, False);
    EXPECT_GT(StackPosition(display, ours), StackPosition(display, cover));
    XCloseDisplay(display);
}

TEST_F(FindWindowTest, RestoresTheMinimisedWindowUnderAWindowManager) {
    QUORVEL_NEED(StartScreen({640, 480, 16, true}));
    HWND hwnd = testing_support::MakeWindow(640, 480, true);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWMINIMIZED);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return IsIconic(hwnd) != FALSE; }, kWaitMs));

    EXPECT_EQ(Activate(), "found iconic=1\n");
    EXPECT_TRUE(testing_support::PumpUntil([&] { return IsIconic(hwnd) == FALSE; }, kWaitMs));
}

} // namespace
