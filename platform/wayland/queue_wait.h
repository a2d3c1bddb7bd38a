// Waiting for events of one queue of ours on a connection that SDL reads
// too: libwayland's prepare/read protocol lets both read from the socket,
// and each dispatches only the events of its own queues. Every wait is
// bounded, so a compositor that stops answering cannot hang the program.
#pragma once

#include <functional>

struct wl_display;
struct wl_event_queue;

namespace platform::wayland {

enum class Waited { Done, TimedOut, Lost };

// Dispatches `queue` until `done()` holds, at most `timeoutMs`. Lost: the
// connection failed (the compositor went away or sent a protocol error).
Waited DispatchUntil(wl_display* display, wl_event_queue* queue, const std::function<bool()>& done, int timeoutMs);
// A round trip on `queue`: every request sent so far has been answered.
Waited RoundTrip(wl_display* display, wl_event_queue* queue, int timeoutMs);

} // namespace platform::wayland
