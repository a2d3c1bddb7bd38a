// The one owner of the process's X error handler: errors on a connection in
// a scope are caught there (the first told by name and request), errors on a
// watched connection are noted, every other error reaches the handler that
// was there before, scopes and watches end in any order, and that handler is
// put back once nothing is caught or watched. And the one check for a
// running window manager, which a window manager that has ended does not
// fool.
// gtest first: Xlib defines None, a name gtest uses.
#include <gtest/gtest.h>

#include "tests/platform/x_server_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>

#include <memory>

#include "platform/x11/window_manager.h"
#include "platform/x11/x_errors.h"
#include "platform/x11/x_plumbing.h"

namespace {

int g_before = 0; // errors that reached the handler installed before ours

int CountingHandler(Display*, XErrorEvent*) {
    ++g_before;
    return 0;
}

// A request that fails with BadWindow (no client made that id), and a round
// trip that brings the error in.
void FailOnce(Display* display) {
    XMapWindow(display, 0x7fffffff);
    XSync(display, False);
}

// The handler installed now, left installed.
XErrorHandler Installed() {
    const XErrorHandler current = XSetErrorHandler(CountingHandler);
    XSetErrorHandler(current);
    return current;
}

class XErrorsTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        QUORVEL_NEED(StartScreen({640, 480, 16, false}));
        for (Display*& d : connections_) {
            d = platform::OpenPrivateConnection(server().display().c_str());
            ASSERT_TRUE(d);
        }
        g_before = 0;
        original_ = XSetErrorHandler(CountingHandler);
    }
    void TearDown() override {
        XSetErrorHandler(original_);
        for (Display* d : connections_)
            if (d) XCloseDisplay(d);
        ScreenTest::TearDown();
    }
    Display* connection(int i) const { return connections_[i]; }

private:
    Display* connections_[3] = {};
    XErrorHandler original_ = nullptr;
};

TEST_F(XErrorsTest, EachConnectionsErrorsGoWhereItsUseSays) {
    Display* const caught = connection(0);
    Display* const watched = connection(1);
    Display* const other = connection(2);
    // Private connections are not handed to programs the process starts.
    EXPECT_EQ(fcntl(ConnectionNumber(watched), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    bool failed = false;
    int code = 0;
    platform::WatchErrors(watched, &failed, &code);
    {
        platform::CaughtErrors scope(caught);
        EXPECT_EQ(scope.First(), "") << "an error before any request";
        XMapWindow(caught, 0x7fffffff);
        XUnmapWindow(caught, 0x7fffffff);
        const std::string first = scope.First();
        EXPECT_EQ(first.rfind("BadWindow", 0), 0u) << first;
        EXPECT_NE(first.find(" in X_MapWindow"), std::string::npos) << "not the first error: " << first;
        EXPECT_EQ(g_before, 0) << "an error in a scope reached the handler before";
        FailOnce(watched);
        EXPECT_TRUE(failed);
        EXPECT_EQ(code, BadWindow);
        FailOnce(other);
        EXPECT_EQ(g_before, 1) << "an error on another connection was not handed on";
    }
    // The scope is over, but the watch holds the handler.
    FailOnce(caught);
    EXPECT_EQ(g_before, 2);
    platform::UnwatchErrors(watched);
    // Nothing left to own: the handler before is back.
    EXPECT_EQ(Installed(), CountingHandler);
}

// Scopes that end out of the order they began in (a library's scope inside
// a longer one that ends first) leave the others catching, and the last to
// end gives the handler back.
TEST_F(XErrorsTest, ScopesEndInAnyOrder) {
    Display* const first = connection(0);
    Display* const second = connection(1);
    auto outer = std::make_unique<platform::CaughtErrors>(first);
    auto inner = std::make_unique<platform::CaughtErrors>(second);
    auto innerOnFirst = std::make_unique<platform::CaughtErrors>(first);
    FailOnce(first);
    EXPECT_NE(innerOnFirst->First(), "") << "the innermost scope on the connection takes its error";
    EXPECT_EQ(outer->First(), "");

    outer.reset();
    FailOnce(second);
    EXPECT_NE(inner->First(), "") << "a scope stopped catching when one begun before it ended";
    innerOnFirst.reset();
    FailOnce(first);
    EXPECT_EQ(g_before, 1) << "an error on a connection no scope covers was not handed on";
    EXPECT_NE(Installed(), CountingHandler) << "given back while a scope is open";
    inner.reset();
    EXPECT_EQ(Installed(), CountingHandler) << "not given back when the last scope ended";
    EXPECT_EQ(g_before, 1);
}

// The root's _NET_SUPPORTING_WM_CHECK as a window manager leaves it, running
// or ended: no property, a window that is gone, a window that does not name
// itself, and one that does.
TEST_F(XErrorsTest, AWindowManagerRunsOnlyWhereItsCheckWindowNamesItself) {
    Display* const display = connection(0);
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    auto name = [&](Window on, Window named) {
        XChangeProperty(display, on, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&named), 1);
    };
    const Window gone = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    const Window silent = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Window live = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    name(live, live);

    struct Case {
        const char* what;
        Window named; // 0: no property on the root
        bool runs;
    };
    for (const Case& c :
         {Case{"no property", 0, false}, Case{"a window that is gone", gone, false},
          Case{"a window that does not name itself", silent, false}, Case{"a window that names itself", live, true}}) {
        if (c.named)
            name(root, c.named);
        else
            XDeleteProperty(display, root, check);
        XSync(display, False);
        EXPECT_EQ(platform::WindowManagerRuns(display), c.runs) << c.what;
    }
    EXPECT_EQ(g_before, 0) << "an error of the check reached the handler before";
}

} // namespace
