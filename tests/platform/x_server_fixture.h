// What the tests on a real X server share: a private server per test, a
// window whose procedure records every message, and a bounded message pump.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32_api.h"
#include "tests/support/needs.h"
#include "tests/support/recording_window.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb_server.h"

struct SDL_Window;

namespace testing_support {

// Registers the class "QV" with the recording procedure (once per process)
// and creates a popup window of it at (0, 0); shown when asked.
HWND MakeWindow(int width, int height, bool show);
SDL_Window* SdlWindowOf(HWND hwnd);
unsigned long XWindowOf(HWND hwnd);

// Takes messages from the queue (dispatching them) until `done` holds or the
// wait runs out; the result of `done` at the end.
bool PumpUntil(const std::function<bool()>& done, int waitMs);

class ScreenTest : public ::testing::Test {
protected:
    // Starts a private server and points DISPLAY at it. Empty when it runs,
    // else why not: QUORVEL_NEED(StartScreen(shape)) skips or fails on that.
    std::string StartScreen(const ScreenShape& shape);
    void TearDown() override;
    XvfbServer& server() { return *server_; }

private:
    std::unique_ptr<XvfbServer> server_;
};

} // namespace testing_support
