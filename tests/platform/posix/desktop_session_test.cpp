// The desktop session that names the single-instance lock, and the signals
// that close the program's windows.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/posix/close_signals.h"
#include "platform/posix/desktop_session.h"
#include "platform/win32_api.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(DesktopSessionTest, EveryNameOfOneServerIsOneSession) {
    const struct {
        const char* display;
        const char* session;
    } cases[] = {
        {":0", ":0"},
        {":0.0", ":0"},
        {":0.1", ":0"},
        {"unix:0", ":0"},
        {"unix:0.2", ":0"},
        {":10", ":10"},
        {"host:1.0", "host:1"},
        {"10.0.0.2:3.1", "10.0.0.2:3"},
        {"/tmp/launch/org:0", "_tmp_launch_org:0"},
        {"", "none"},
        {nullptr, "none"},
        {"wayland-0", "wayland-0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::NormaliseDisplayName(c.display), c.session) << (c.display ? c.display : "(null)");
}

// The lock is one per user and desktop: a second holder on the same display
// (under any of its names) finds it taken, one on another display does not.
TEST(DesktopSessionTest, TheNamedLockIsPerDisplay) {
    testing_support::TempFolder folder("session");
    ASSERT_NE(folder.path(), "");
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    const char* saved = getenv("DISPLAY");
    const std::string oldDisplay = saved ? saved : "";

    setenv("DISPLAY", ":71", 1);
    CreateMutexA(nullptr, TRUE, "QV-session");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    setenv("DISPLAY", ":71.0", 1);
    CreateMutexA(nullptr, TRUE, "QV-session");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    setenv("DISPLAY", ":72", 1);
    CreateMutexA(nullptr, TRUE, "QV-session");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    if (saved)
        setenv("DISPLAY", oldDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
    unsetenv("XDG_RUNTIME_DIR");
}

class CloseSignalTest : public ::testing::TestWithParam<int> {};

// Each signal that asks a program to end becomes one close request while a
// window exists to take it.
TEST_P(CloseSignalTest, BecomesOneCloseRequest) {
    platform::InstallCloseSignals();
    platform::SetCloseTargetsExist(true);
    ASSERT_EQ(raise(GetParam()), 0);
    EXPECT_TRUE(platform::TakeCloseSignal());
    EXPECT_FALSE(platform::TakeCloseSignal());
    platform::SetCloseTargetsExist(false);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CloseSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP), [](const ::testing::TestParamInfo<int>& p) {
        return std::string(p.param == SIGINT ? "SIGINT" : p.param == SIGTERM ? "SIGTERM" : "SIGHUP");
    });

} // namespace
