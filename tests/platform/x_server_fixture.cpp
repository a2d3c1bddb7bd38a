/*
 * Helpers behind the X-server tests: windows made through the platform layer are traced to their
 * SDL and X windows, and StartScreen points DISPLAY at a fresh Xvfb that TearDown removes.
 */
#include "tests/platform/x_server_fixture.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>

#include "platform/sdl/video.h"
#include "platform/sdl/window_table.h"
#include "tests/support/monotonic_clock.h"

namespace testing_support {

HWND MakeWindow(int width, int height, bool show) {
    return MakeRecordingWindow("QV", "Quorvel", width, height, show, [](HWND) { PostQuitMessage(0); });
}

SDL_Window* SdlWindowOf(HWND hwnd) {
    platform::Window* window = platform::OwnWindow(hwnd);
    return window ? window->sdl : nullptr;
}

unsigned long XWindowOf(HWND hwnd) {
    SDL_SysWMinfo info;
    // SDL requires the version to be set before SDL_GetWindowWMInfo; 0 comes back for no SDL
    // window, no info, or a window not on X11.
    SDL_VERSION(&info.version);
    SDL_Window* window = SdlWindowOf(hwnd);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

bool PumpUntil(const std::function<bool()>& done, int waitMs) {
    const long long deadline = NowMs() + waitMs;
    MSG msg{};
    // done is checked before the deadline, so it can still succeed on the last pass; an empty
    // queue sleeps 2 ms rather than spinning.
    while (!done()) {
        if (NowMs() >= deadline) return false;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            SDL_Delay(2);
    }
    return true;
}

std::string ScreenTest::StartScreen(const ScreenShape& shape) {
    server_ = std::make_unique<XvfbServer>();
    if (!server_->Start(shape)) return server_->failure();
    setenv("DISPLAY", server_->display().c_str(), 1);
    ReceivedMessages().clear();
    return {};
}

void ScreenTest::TearDown() {
    // Video shuts down while the server it uses is still running.
    platform::ShutdownVideo();
    unsetenv("DISPLAY");
    server_.reset();
}

} // namespace testing_support
