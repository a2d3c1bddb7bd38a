// The one owner of the process's X error handler: errors on a connection in
// an ignoring scope are dropped, errors on a watched connection are noted,
// every other error reaches the handler that was there before, and that
// handler is put back once nothing is ignored or watched.
// gtest first: Xlib defines None, a name gtest uses.
#include <gtest/gtest.h>

#include "tests/platform/x_server_fixture.h"

#include <X11/Xlib.h>
#include <fcntl.h>

#include "platform/x11/x_errors.h"
#include "platform/x11/x_plumbing.h"

namespace {

int g_before = 0; // errors that reached the handler installed before ours

int CountingHandler(Display*, XErrorEvent*) {
    ++g_before;
    return 0;
}

// A request that fails with BadWindow, and a round trip that brings the
// error in.
void FailOnce(Display* display) {
    XMapWindow(display, 0x7fffffff);
    XSync(display, False);
}

class XErrorsTest : public testing_support::ScreenTest {};

TEST_F(XErrorsTest, EachConnectionsErrorsGoWhereItsUseSays) {
    QUORVEL_NEED(StartScreen({640, 480, 16, false}));
    Display* ignored = platform::OpenPrivateConnection(server().display().c_str());
    Display* watched = platform::OpenPrivateConnection(server().display().c_str());
    Display* other = platform::OpenPrivateConnection(server().display().c_str());
    ASSERT_TRUE(ignored && watched && other);
    // Private connections are not handed to programs the process starts.
    EXPECT_EQ(fcntl(ConnectionNumber(watched), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    g_before = 0;
    const XErrorHandler original = XSetErrorHandler(CountingHandler);
    bool failed = false;
    int code = 0;
    platform::WatchErrors(watched, &failed, &code);
    {
        platform::IgnoredErrors scope(ignored);
        FailOnce(ignored);
        EXPECT_EQ(g_before, 0) << "an error in an ignoring scope reached the handler before";
        FailOnce(watched);
        EXPECT_TRUE(failed);
        EXPECT_EQ(code, BadWindow);
        FailOnce(other);
        EXPECT_EQ(g_before, 1) << "an error on another connection was not handed on";
    }
    // The scope is over, but the watch holds the handler.
    FailOnce(ignored);
    EXPECT_EQ(g_before, 2);
    platform::UnwatchErrors(watched);
    // Nothing left to own: the handler before is back.
    EXPECT_EQ(XSetErrorHandler(original), CountingHandler);
    for (Display* d : {ignored, watched, other}) XCloseDisplay(d);
}

} // namespace
