/*
 * Waits for events on a private queue of a connection that other code, such as SDL, also reads. It
 * uses libwayland's prepare_read, read_events and cancel_read sequence so that the readers can
 * share the socket. The poll step can be replaced through SetConnectionPoll, for instance by one
 * that reports EndDue. RoundTrip is DispatchUntil waiting on a sync callback.
 */
#include "platform/wayland/queue_wait.h"

#include <poll.h>
#include <time.h>
#include <wayland-client.h>

#include <cerrno>

namespace platform::wayland {

namespace {

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// EINTR counts as a timeout, so DispatchUntil loops and checks its remaining time again. This poll
// never reports EndDue.
Polled PlainPoll(int fd, int timeoutMs) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, timeoutMs);
    if (polled > 0) return Polled::Readable;
    return polled == 0 || errno == EINTR ? Polled::TimedOut : Polled::Broken;
}

ConnectionPoll g_poll = PlainPoll;

} // namespace

// A null poll restores PlainPoll.
void SetConnectionPoll(ConnectionPoll poll) { g_poll = poll ? poll : PlainPoll; }

// The deadline is fixed on entry: with timeoutMs 1000 and 400 ms gone, poll gets 600. With 0, the
// queue is dispatched and checked once, then TimedOut is returned. After each successful prepare,
// every path either reads or cancels.
Waited DispatchUntil(wl_display* display, wl_event_queue* queue, const std::function<bool()>& done, int timeoutMs) {
    const long long end = NowMs() + timeoutMs;
    for (;;) {
        if (wl_display_dispatch_queue_pending(display, queue) < 0) return Waited::Lost;
        if (done()) return Waited::Done;
        // Events of our queue read by SDL meanwhile are dispatched above;
        // prepare fails until none is left.
        while (wl_display_prepare_read_queue(display, queue) != 0)
            if (wl_display_dispatch_queue_pending(display, queue) < 0) return Waited::Lost;
        // done() can turn true from the dispatch inside the prepare loop. Prepare has succeeded by
        // then, so the read must be cancelled.
        if (done()) {
            wl_display_cancel_read(display);
            return Waited::Done;
        }
        // A full socket buffer is not an error: the compositor reads it on.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return Waited::Lost;
        }
        const long long left = end - NowMs();
        if (left <= 0) {
            wl_display_cancel_read(display);
            return Waited::TimedOut;
        }
        const Polled polled = g_poll(wl_display_get_fd(display), static_cast<int>(left));
        if (polled == Polled::Readable) {
            // read_events ends the prepared read itself, so no cancel follows it.
            if (wl_display_read_events(display) < 0) return Waited::Lost;
        } else {
            wl_display_cancel_read(display);
            if (polled == Polled::Broken) return Waited::Lost;
            if (polled == Polled::EndDue) return Waited::EndDue;
        }
        // Catches a protocol error set on the connection even while reads succeed.
        if (wl_display_get_error(display)) return Waited::Lost;
    }
}

// The sync callback fires only after the compositor has handled every earlier request. `answered`
// lives on this stack, and the callback is destroyed before any return, so its listener never
// writes to it afterwards.
Waited RoundTrip(wl_display* display, wl_event_queue* queue, int timeoutMs) {
    // The callback is made on a wrapper of the display that sends its
    // events to `queue`.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!wrapper) return Waited::Lost;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    bool answered = false;
    static const wl_callback_listener listener = {
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback* callback = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!callback) return Waited::Lost;
    wl_callback_add_listener(callback, &listener, &answered);
    const Waited waited = DispatchUntil(
        display, queue, [&] { return answered; }, timeoutMs);
    wl_callback_destroy(callback);
    return waited;
}

} // namespace platform::wayland
