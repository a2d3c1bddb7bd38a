// Fake kernel and window services: a scripted clock, the cursor count, and
// message boxes recorded instead of shown.
#include <algorithm>
#include <string>

#include "tests/fake/fake_platform.h"

// Takes scripted ticks in order, then repeats the last one. With no script it stays at 0, for
// example {100, 116} gives 100, 116, 116, and so on.
DWORD GetTickCount() {
    fake::State& st = fake::state();
    if (!st.ticks.empty()) {
        st.lastTick = st.ticks.front();
        st.ticks.pop_front();
    }
    return st.lastTick;
}

// Like the real counter it starts at 0 and is returned after the change, so a first
// ShowCursor(FALSE) answers -1.
int ShowCursor(BOOL show) {
    fake::State& st = fake::state();
    st.cursorCount += show ? 1 : -1;
    fake::Log(std::string("ShowCursor ") + (show ? "TRUE" : "FALSE"));
    return st.cursorCount;
}

// A null text is recorded as empty. The onMessageBox hook runs before the call returns, as if
// during the box, and the answer is always IDOK.
int MessageBoxA(HWND, LPCSTR text, LPCSTR, UINT) {
    fake::State& st = fake::state();
    std::string t = text ? text : "";
    st.messageBoxes.push_back(t);
    fake::Log("MessageBoxA " + t);
    if (st.onMessageBox) st.onMessageBox(t);
    return IDOK;
}

// A null text is stored and logged as an empty string.
void OutputDebugStringA(LPCSTR text) {
    fake::state().debugOutput.push_back(text ? text : "");
    fake::Log(std::string("OutputDebugStringA ") + (text ? text : ""));
}

// ---- Single instance --------------------------------------------------------

namespace {
// Shared by CreateMutexA and GetModuleFileNameA. A successful GetModuleFileNameA leaves it as it
// was.
DWORD g_lastError = 0;
HANDLE const kMutex = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x4D));
} // namespace

// Always returns the same handle; mutexExists only sets the last error, which the caller must read
// through GetLastError.
HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL owned, LPCSTR name) {
    fake::Log(std::string("CreateMutexA ") + (name ? name : "") + (owned ? " owned" : ""));
    g_lastError = fake::state().mutexExists ? ERROR_ALREADY_EXISTS : 0;
    return kMutex;
}

BOOL ReleaseMutex(HANDLE) {
    fake::Log("ReleaseMutex");
    return TRUE;
}

DWORD GetLastError() { return g_lastError; }

// A fixed non-null handle, which GetModuleFileNameA compares against to accept the program's own
// module.
HMODULE GetModuleHandleA(LPCSTR) { return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000)); }

// On truncation the result is cut and terminated, returning size with ERROR_INSUFFICIENT_BUFFER.
// For example, an 8-character path with size 5 copies 4 characters and returns 5; a path that fits
// returns its length.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    const std::string& path = fake::state().moduleFileName;
    fake::Log("GetModuleFileNameA");
    if ((module && module != GetModuleHandleA(nullptr)) || path.empty()) {
        g_lastError = ERROR_MOD_NOT_FOUND;
        return 0;
    }
    if (!buffer || size == 0) {
        g_lastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    const size_t copied = std::min<size_t>(path.size(), size - 1);
    path.copy(buffer, copied);
    buffer[copied] = '\0';
    if (copied < path.size()) {
        g_lastError = ERROR_INSUFFICIENT_BUFFER;
        return size;
    }
    return static_cast<DWORD>(copied);
}

// ---- Windows ----------------------------------------------------------------

namespace fake {

// A window handle is the Window pointer itself, cast back without lookup.
Window* WindowOf(HWND hwnd) { return reinterpret_cast<Window*>(hwnd); }

// The new window becomes the only one FindWindowA can find, replacing any earlier foreign window;
// the state owns it.
Window* MakeForeignWindow(const std::string& className) {
    State& st = state();
    st.windows.push_back(std::make_unique<Window>());
    Window* w = st.windows.back().get();
    w->className = className;
    w->foreign = true;
    st.foreignWindow = w;
    return w;
}

} // namespace fake

namespace {
HWND Handle(fake::Window* w) { return reinterpret_cast<HWND>(w); }
// Log label for a handle: "null", "foreign" for any foreign window, and "main" for every other
// one.
std::string Name(HWND hwnd) {
    fake::Window* w = fake::WindowOf(hwnd);
    if (!w) return "null";
    return w->foreign ? "foreign" : "main";
}
} // namespace

// The 1-based position in classes serves as the atom. Classes are copied, and a repeated name is
// added again rather than replaced.
WORD RegisterClassA(const WNDCLASSA* wc) {
    fake::State& st = fake::state();
    fake::Log(std::string("RegisterClassA ") + wc->lpszClassName);
    if (st.registerClassFails) return 0;
    st.classes.push_back(*wc);
    return static_cast<WORD>(st.classes.size());
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
    fake::Log("LoadCursorA");
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0xC0));
}

HGDIOBJ GetStockObject(int i) {
    fake::Log("GetStockObject " + std::to_string(i));
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0xB0 + i));
}

int GetSystemMetrics(int index) {
    fake::State& st = fake::state();
    fake::Log("GetSystemMetrics " + std::to_string(index));
    return index == SM_CXSCREEN ? st.screenWidth : index == SM_CYSCREEN ? st.screenHeight : 0;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x, int y, int w, int h, HWND,
                     HMENU, HINSTANCE, void*) {
    fake::State& st = fake::state();
    fake::Log("CreateWindowExA " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
              std::to_string(h));
    if (st.createWindowFails) return nullptr;
    WNDPROC proc = nullptr;
    for (const WNDCLASSA& wc : st.classes)
        if (std::string(wc.lpszClassName) == className) proc = wc.lpfnWndProc;
    // An unregistered class name fails with null, and no window is made.
    if (!proc) return nullptr;
    st.windows.push_back(std::make_unique<fake::Window>());
    fake::Window* win = st.windows.back().get();
    *win = fake::Window{className, caption ? caption : "", exStyle, style, x, y, w, h, proc};
    return Handle(win);
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    fake::Log("ShowWindow " + Name(hwnd) + " " + std::to_string(cmd));
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    fake::Log("UpdateWindow " + Name(hwnd));
    return TRUE;
}

BOOL DestroyWindow(HWND hwnd) {
    fake::Log("DestroyWindow " + Name(hwnd));
    fake::Window* w = fake::WindowOf(hwnd);
    if (!w || w->destroyed) return FALSE;
    // Marked destroyed before WM_DESTROY runs, so a nested DestroyWindow from the procedure
    // answers FALSE.
    w->destroyed = true;
    w->proc(hwnd, WM_DESTROY, 0, 0);
    // Whatever still waits for the window (also what its WM_DESTROY posted
    // to it) goes with it.
    auto& queue = fake::state().queue;
    // Runs after WM_DESTROY, so messages the procedure posts to this window while handling it are
    // removed too.
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), queue.end());
    return TRUE;
}

// Only the foreign window with a matching class is found; the caption is ignored.
HWND FindWindowA(LPCSTR className, LPCSTR) {
    fake::Log(std::string("FindWindowA ") + className);
    fake::Window* w = fake::state().foreignWindow;
    return w && w->className == className ? Handle(w) : nullptr;
}

BOOL IsIconic(HWND hwnd) {
    fake::Log("IsIconic " + Name(hwnd));
    fake::Window* w = fake::WindowOf(hwnd);
    return w && w->iconic;
}

BOOL BringWindowToTop(HWND hwnd) {
    fake::Window* w = fake::WindowOf(hwnd);
    // A foreign window that is not foreignWindow itself, such as its popup, is logged as "popup".
    fake::Log("BringWindowToTop " + (w && w != fake::state().foreignWindow && w->foreign ? "popup" : Name(hwnd)));
    return w != nullptr;
}

HWND GetLastActivePopup(HWND hwnd) {
    fake::Log("GetLastActivePopup " + Name(hwnd));
    fake::Window* w = fake::WindowOf(hwnd);
    // Answers the scripted popup if set, otherwise the window it was given.
    return w && w->popup ? Handle(w->popup) : hwnd;
}

// ---- Message queue ----------------------------------------------------------

namespace {

// The window filter that selects messages posted to the thread itself.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// A null window takes every message, and kThreadOnly takes only thread messages (null hwnd). A 0,
// 0 range takes every message; any other range is inclusive at both ends.
bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
    const bool windowMatches = !window || (window == kThreadOnly ? m.hwnd == nullptr : m.hwnd == window);
    const bool rangeMatches = (first == 0 && last == 0) || (m.message >= first && m.message <= last);
    return windowMatches && rangeMatches;
}

} // namespace

BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    fake::State& st = fake::state();
    ++st.peekCalls;
    // The hook runs before the scan, so a message it posts can be returned by this same call.
    if (st.onPeek) st.onPeek(st.peekCalls);
    for (auto it = st.queue.begin(); it != st.queue.end(); ++it) {
        if (!Matches(*it, window, first, last)) continue;
        *msg = *it;
        // The erased iterator is not used again, since the call returns at once.
        if (remove & PM_REMOVE) st.queue.erase(it);
        return TRUE;
    }
    // The quit request comes once nothing that matches waits; the range
    // does not filter it, a window does.
    if (st.quitPosted && (!window || window == kThreadOnly)) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(st.quitCode), 0, 0, {0, 0}};
        // Without PM_REMOVE the quit stays pending and is returned again.
        if (remove & PM_REMOVE) st.quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

// Only logged; no character messages are ever generated.
BOOL TranslateMessage(const MSG* msg) {
    fake::Log("TranslateMessage " + std::to_string(msg->message));
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    fake::Log("DispatchMessageA " + std::to_string(msg->message));
    fake::Window* w = fake::WindowOf(msg->hwnd);
    // Thread messages (null hwnd) and messages for destroyed windows are dropped with 0 and never
    // reach a procedure.
    if (!w || !w->proc || w->destroyed) return 0;
    return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    fake::Log("DefWindowProcA " + std::to_string(message));
    // Closing destroys the window, as the real default handling does; every other message answers
    // 0.
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    fake::Log("PostMessageA " + std::to_string(message));
    // Always queued, even for destroyed windows; a null hwnd makes a thread message.
    fake::state().queue.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

// Quit is a flag rather than a queue entry, so it is returned only after matching messages; a
// second call overwrites the code.
void PostQuitMessage(int code) {
    fake::Log("PostQuitMessage " + std::to_string(code));
    fake::state().quitPosted = true;
    fake::state().quitCode = code;
}
