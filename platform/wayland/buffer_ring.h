// Which of our buffers the next frame is drawn into. A buffer is the
// compositor's from the commit that shows it until it lets it go
// (wl_buffer.release). A compositor may keep the buffer it drew last until
// its next repaint besides the one committed last (KWin does, at 60 Hz),
// and lets a buffer that was superseded before it was drawn go at once:
// with two buffers taken strictly in turn, the client then waits for every
// repaint; with three or more, any free one taken, one is always free and
// composing never waits on the compositor's refresh.
#pragma once

#include <functional>

namespace platform::wayland {

class BufferRing {
public:
    // Whether the compositor holds buffer i now.
    using Busy = std::function<bool(int)>;

    explicit BufferRing(int count) : count_(count) {}

    // The buffer the next frame is drawn into: the one taken already (until
    // it is committed it stays the same, between the frame's lock and its
    // flip), else any free one but the one shown last; -1 where none is free.
    int Take(const Busy& busy);
    int Taken() const { return taken_; }
    // The buffer committed last (-1 before the first commit).
    int Shown() const { return shown_; }
    // The taken buffer was committed: it is the one shown now.
    void Committed();

private:
    int count_;
    int taken_ = -1;
    int shown_ = -1;
    int lastTaken_ = -1; // where the search for a free one starts next
};

} // namespace platform::wayland
