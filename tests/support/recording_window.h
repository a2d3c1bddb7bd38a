// A window whose procedure records every message it gets, for the tests of
// what a layer delivers; it works on whichever layer the test links.
#pragma once

#include <vector>

#include "platform/win32_api.h"

namespace testing_support {

// Every message that reached a recording window's procedure.
std::vector<MSG>& ReceivedMessages();

// Registers `className` with the recording procedure (once per process) and
// creates a popup window of it at (0, 0), shown when asked. At WM_DESTROY the
// procedure also calls `onDestroy` with the window, when given.
HWND MakeRecordingWindow(const char* className, const char* title, int width, int height, bool show,
                         void (*onDestroy)(HWND) = nullptr);

} // namespace testing_support
