/*
 * A window procedure that appends every message to a list shared by the whole process before
 * letting DefWindowProcA answer it. It also calls one destroy hook shared by all recording
 * windows.
 */
#include "tests/support/recording_window.h"

namespace testing_support {

namespace {

// There is one hook for the whole process: each MakeRecordingWindow call replaces it, for windows
// made earlier too, and passing no hook clears it.
void (*g_onDestroy)(HWND) = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message time and point are left at zero.
    ReceivedMessages().push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    if (message == WM_DESTROY && g_onDestroy) g_onDestroy(hwnd);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

std::vector<MSG>& ReceivedMessages() {
    static std::vector<MSG> received;
    return received;
}

HWND MakeRecordingWindow(const char* className, const char* title, int width, int height, bool show,
                         void (*onDestroy)(HWND)) {
    g_onDestroy = onDestroy;
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = className;
    RegisterClassA(&wc); // a later test in the same process finds it registered
    HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, className, title, WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (hwnd && show) ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

} // namespace testing_support
