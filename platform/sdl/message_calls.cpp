// PeekMessageA and its companions: the message queue filled from SDL's
// events, and messages sent to the windows' procedures.
#include "platform/messages/message_queue.h"
#include "platform/posix/last_error.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/window_table.h"

BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) return FALSE;
    platform::PumpEvents();
    return platform::TakeMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE
                                                                                                           : FALSE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
    // Character messages are not made: nothing in the program reads them.
    // The answer still tells key messages from the rest.
    if (!lpMsg) return FALSE;
    return lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN;
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
    if (!lpMsg || !lpMsg->hwnd) return 0; // thread messages have no procedure
    return platform::SendToWindow(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM, LPARAM) {
    if (Msg == WM_CLOSE) DestroyWindow(hWnd);
    return 0;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // A null window posts to the thread; other processes' windows take no
    // posted messages from here.
    if (hWnd && !platform::OwnWindow(hWnd)) {
        platform::SetLastErrorCode(1400); // invalid window handle
        return FALSE;
    }
    MSG msg{};
    msg.hwnd = hWnd;
    msg.message = Msg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    platform::PostToQueue(msg);
    return TRUE;
}

void PostQuitMessage(int nExitCode) { platform::PostQuit(nExitCode); }
