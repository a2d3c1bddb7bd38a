/*
 * Keeps one process-wide watch of the compositor's outputs on a connection and queue of its own.
 * The first WatchOutputs call connects to CompositorSocket() and binds the globals with outputs.
 * Each later call reads pending events without blocking, at most once every 5 ms, then refreshes
 * the largest scale and the count of "done" events since the start. StopWatchingOutputs closes the
 * connection and resets everything.
 */
#include "platform/wayland/output_watch.h"

#include <poll.h>
#include <time.h>
#include <wayland-client.h>

#include "platform/wayland/compositor_probe.h"
#include "platform/wayland/globals.h"

namespace platform::wayland {

namespace {

// Applies per round trip; BindGlobals makes two, so the first call can wait up to about two
// seconds.
constexpr int kAnswerMs = 1000;
// Outputs change by a person's hand: looking every few milliseconds is
// soon enough, and costs a frame loop nothing.
constexpr long long kLookEveryNs = 5'000'000;

struct Watch {
    bool tried = false;
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    Globals globals;
    // Changes are counted from here. The unsigned subtraction still gives the right count if the
    // counter wraps.
    uint32_t doneAtStart = 0;
    long long lookedNs = 0;
    OutputsSeen seen;
};

Watch g_watch;

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void Start() {
    g_watch.tried = true;
    const std::string socket = CompositorSocket();
    if (socket.empty()) return;
    g_watch.display = wl_display_connect(socket.c_str());
    if (!g_watch.display) return;
    g_watch.queue = wl_display_create_queue(g_watch.display);
    if (!g_watch.queue || !BindGlobals(g_watch.display, g_watch.queue, &g_watch.globals, kAnswerMs, WithOutputs::Yes)) {
        StopWatchingOutputs();
        // StopWatchingOutputs cleared `tried`; setting it again keeps a failed watch from
        // reconnecting on every call.
        g_watch.tried = true;
        return;
    }
    // What the outputs said when bound is where the watch starts.
    g_watch.doneAtStart = g_watch.globals.outputsDone;
    g_watch.seen.watched = true;
}

// Reads and dispatches what came, without waiting.
void Look() {
    wl_display* d = g_watch.display;
    // prepare fails while events sit in our queue, so those are dispatched first.
    while (wl_display_prepare_read_queue(d, g_watch.queue) != 0)
        if (wl_display_dispatch_queue_pending(d, g_watch.queue) < 0) return;
    wl_display_flush(d);
    pollfd ready{wl_display_get_fd(d), POLLIN, 0};
    // Polls with a zero timeout. After a successful prepare, either read_events or cancel_read
    // must follow, or other readers of the connection would be blocked.
    if (poll(&ready, 1, 0) > 0)
        wl_display_read_events(d);
    else
        wl_display_cancel_read(d);
    wl_display_dispatch_queue_pending(d, g_watch.queue);
}

} // namespace

OutputsSeen WatchOutputs() {
    if (!g_watch.tried) Start();
    if (!g_watch.display) return g_watch.seen;
    const long long now = NowNs();
    // lookedNs starts at 0, so the first call always looks.
    if (now - g_watch.lookedNs >= kLookEveryNs) {
        g_watch.lookedNs = now;
        Look();
        g_watch.seen.scale = g_watch.globals.OutputScale();
        g_watch.seen.changes = g_watch.globals.outputsDone - g_watch.doneAtStart;
    }
    return g_watch.seen;
}

// When nothing is watched the output list is empty, and the result is false.
bool SizedBeforeTheScale(int width, int height) { return g_watch.globals.SizedBeforeTheScale(width, height); }

void StopWatchingOutputs() {
    if (g_watch.display) {
        ReleaseGlobals(&g_watch.globals);
        if (g_watch.queue) wl_event_queue_destroy(g_watch.queue);
        wl_display_disconnect(g_watch.display);
    }
    // The reset also clears `tried`, so a later WatchOutputs tries to connect again.
    g_watch = Watch{};
}

} // namespace platform::wayland
