// X errors caught for one scope instead of ending the process: the first is
// told by name and request, errors on another connection are not taken, and
// the handler before comes back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "platform/x11/caught_errors.h"
#include "tests/support/needs.h"
#include "tests/support/xvfb_server.h"

namespace {

int g_othersSeen = 0;
int CountOthers(Display*, XErrorEvent*) { return ++g_othersSeen, 0; }

// A window id no client made.
constexpr Window kNoSuchWindow = 0x3fffff;

TEST(CaughtErrors, TheFirstErrorIsToldAndOtherConnectionsKeepTheirHandler) {
    testing_support::XvfbServer server;
    QUORVEL_START_X(server, {640, 480, 16});
    Display* ours = XOpenDisplay(server.display().c_str());
    Display* other = XOpenDisplay(server.display().c_str());
    ASSERT_TRUE(ours && other);
    const XErrorHandler before = XSetErrorHandler(CountOthers);
    {
        platform::CaughtErrors caught(ours);
        EXPECT_EQ(caught.First(), "") << "an error before any request";
        XMapWindow(ours, kNoSuchWindow);
        XUnmapWindow(ours, kNoSuchWindow);
        XMapWindow(other, kNoSuchWindow);
        XSync(other, False);
        const std::string first = caught.First();
        EXPECT_EQ(first.rfind("BadWindow", 0), 0u) << first;
        EXPECT_NE(first.find(" in X_MapWindow"), std::string::npos) << first;
        EXPECT_EQ(g_othersSeen, 1) << "the other connection's error was not handed on";
    }
    XMapWindow(ours, kNoSuchWindow);
    XSync(ours, False);
    EXPECT_EQ(g_othersSeen, 2) << "the handler before did not come back";
    XSetErrorHandler(before);
    XCloseDisplay(other);
    XCloseDisplay(ours);
}

} // namespace
