// The message FIFO.
#include "platform/messages/message_queue.h"

#include <deque>

namespace {

std::deque<MSG> g_queue;
bool g_quitPending = false;
int g_quitCode = 0;

// The filter handle that selects messages posted to the thread itself.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

bool MatchesWindow(HWND filter, HWND target) {
    if (!filter) return true;
    if (filter == kThreadOnly) return target == nullptr;
    return filter == target;
}

bool MatchesRange(UINT first, UINT last, UINT message) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

} // namespace

namespace platform {

void PostToQueue(const MSG& msg) { g_queue.push_back(msg); }

void DropMessagesFor(HWND hwnd) {
    for (auto it = g_queue.begin(); it != g_queue.end();) {
        if (it->hwnd == hwnd)
            it = g_queue.erase(it);
        else
            ++it;
    }
}

void PostQuit(int exitCode) {
    g_quitPending = true;
    g_quitCode = exitCode;
}

bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (!MatchesWindow(filter, it->hwnd) || !MatchesRange(first, last, it->message)) continue;
        *msg = *it;
        if (remove) g_queue.erase(it);
        return true;
    }
    // The quit request waits behind everything else and ignores the range
    // filter, as on the original platform.
    if (g_quitPending && (filter == nullptr || filter == kThreadOnly)) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(g_quitCode);
        msg->time = GetTickCount();
        if (remove) g_quitPending = false;
        return true;
    }
    return false;
}

} // namespace platform
