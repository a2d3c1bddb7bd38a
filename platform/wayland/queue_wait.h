// Waiting for events of one queue of ours on a connection that SDL reads
// too: libwayland's prepare/read protocol lets both read from the socket,
// and each dispatches only the events of its own queues. Every wait is
// bounded, so a compositor that stops answering cannot hang the program.
#pragma once

#include <functional>

struct wl_display;
struct wl_event_queue;

namespace platform::wayland {

// EndDue: the wait was cut short because the run's end is due (see
// SetConnectionPoll); the caller gives up what it waited for.
enum class Waited { Done, TimedOut, Lost, EndDue };

// How a wait sleeps on the connection's descriptor until it is readable.
// By default a plain poll(2); the program sets the run's own, which also
// wakes for a close signal or the time limit, so that a stopped compositor
// does not hold up the end of the run (this room may not know the run).
enum class Polled { Readable, TimedOut, EndDue, Broken };
using ConnectionPoll = Polled (*)(int fd, int timeoutMs);
void SetConnectionPoll(ConnectionPoll poll);

// Dispatches `queue` until `done()` holds, at most `timeoutMs`. Lost: the
// connection failed (the compositor went away or sent a protocol error).
Waited DispatchUntil(wl_display* display, wl_event_queue* queue, const std::function<bool()>& done, int timeoutMs);
// A round trip on `queue`: every request sent so far has been answered.
Waited RoundTrip(wl_display* display, wl_event_queue* queue, int timeoutMs);

} // namespace platform::wayland
