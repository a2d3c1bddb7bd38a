// The sent close, the cursor count and the display's refusal of screens
// nobody sees, on SDL's off-screen video drivers (no X server needed). The
// queue's order and filters are in the layer contract (tests/contract).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "platform/ddraw_api.h"
#include "platform/sdl/video.h"
#include "tests/platform/x_server_fixture.h"

namespace {

using testing_support::MakeWindow;
using testing_support::ReceivedMessages;

constexpr UINT WM_APP_FIRST = 0x8001;

class OffscreenVideo : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ReceivedMessages().clear();
        window_ = MakeWindow(640, 480, true);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        platform::ShutdownVideo();
        unsetenv("SDL_VIDEODRIVER");
    }
    HWND window_ = nullptr;
};

// SIGTERM (like SIGINT and a window-manager close) is a WM_CLOSE sent straight
// to the window procedure; its default handling destroys the window, whose
// WM_DESTROY posts the quit that the loop takes next. Nothing waits in the
// queue for the destroyed window.
TEST_F(OffscreenVideo, TerminationSignalClosesTheWindowThroughItsProcedure) {
    PostMessageA(window_, WM_APP_FIRST, 0, 0);
    ReceivedMessages().clear();
    raise(SIGTERM);

    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_EQ(ReceivedMessages().size(), 2u);
    EXPECT_EQ(ReceivedMessages()[0].message, WM_CLOSE);
    EXPECT_EQ(ReceivedMessages()[1].message, WM_DESTROY);
    EXPECT_EQ(FindWindowA("QV", nullptr), nullptr);
}

TEST_F(OffscreenVideo, CursorIsShownOnlyWhileTheCountIsNotNegative) {
    struct Step {
        BOOL show;
        int count;
        int sdlState;
    };
    const Step steps[] = {{FALSE, -1, SDL_DISABLE}, {FALSE, -2, SDL_DISABLE}, {TRUE, -1, SDL_DISABLE},
                          {TRUE, 0, SDL_ENABLE},    {TRUE, 1, SDL_ENABLE},    {FALSE, 0, SDL_ENABLE}};
    for (const Step& s : steps) {
        EXPECT_EQ(ShowCursor(s.show), s.count);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), s.sdlState) << "count " << s.count;
    }
}

TEST_F(OffscreenVideo, DisplayCannotBeCreatedWithoutAScreen) {
    IDirectDraw* display = reinterpret_cast<IDirectDraw*>(1);
    EXPECT_NE(DirectDrawCreate(nullptr, &display, nullptr), DD_OK);
    EXPECT_EQ(display, nullptr);
}

// Only the dummy driver, and only when a test asks for it explicitly, gives a
// display without a screen.
TEST(DisplayWithoutScreenTest, OnlyTheDummyDriverWhenAskedFor) {
    const struct {
        const char* driver;
        const char* allow; // QUORVEL_ALLOW_DUMMY_VIDEO, null: unset
        bool made;
    } cases[] = {{"dummy", nullptr, false}, {"dummy", "0", false}, {"dummy", "1", true}, {"offscreen", "1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + (c.allow ? c.allow : "unset"));
        setenv("SDL_VIDEODRIVER", c.driver, 1);
        if (c.allow)
            setenv("QUORVEL_ALLOW_DUMMY_VIDEO", c.allow, 1);
        else
            unsetenv("QUORVEL_ALLOW_DUMMY_VIDEO");
        IDirectDraw* display = nullptr;
        EXPECT_EQ(DirectDrawCreate(nullptr, &display, nullptr) == DD_OK, c.made);
        EXPECT_EQ(display != nullptr, c.made);
        if (display) display->Release();
        platform::ShutdownVideo();
    }
    unsetenv("QUORVEL_ALLOW_DUMMY_VIDEO");
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace
