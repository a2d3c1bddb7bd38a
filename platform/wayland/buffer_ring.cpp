#include "platform/wayland/buffer_ring.h"

namespace platform::wayland {

int BufferRing::Take(const Busy& busy) {
    if (taken_ >= 0) return taken_;
    // From the one after the last taken: where several are free they take
    // turns.
    for (int step = 1; step <= count_; ++step) {
        const int i = (lastTaken_ + step + count_) % count_;
        if (i == shown_ || busy(i)) continue;
        taken_ = lastTaken_ = i;
        return i;
    }
    return -1;
}

void BufferRing::Committed() {
    shown_ = taken_;
    taken_ = -1;
}

} // namespace platform::wayland
