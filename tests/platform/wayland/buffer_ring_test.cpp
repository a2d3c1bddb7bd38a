// The ring's choice of buffer against made-up compositors that let buffers
// go in the orders real ones do: the client must never wait on a repaint.
#include <gtest/gtest.h>

#include <vector>

#include "platform/wayland/buffer_ring.h"

namespace {

using platform::wayland::BufferRing;

// When a compositor lets a committed buffer go.
enum class Releases {
    AtOnce,         // copied at the commit (sway's shm buffers)
    DrawnAtRepaint, // the one drawn last kept until the next repaint, a superseded one let go at once (KWin)
};

class FakeCompositor {
public:
    FakeCompositor(int buffers, Releases releases) : busy_(buffers, false), releases_(releases) {}
    bool Busy(int i) const { return busy_[i]; }
    void Commit(int i) {
        busy_[i] = true;
        if (releases_ == Releases::AtOnce) {
            busy_[i] = false;
            return;
        }
        // The last one committed, never drawn, is superseded.
        if (committed_ >= 0 && committed_ != drawn_) busy_[committed_] = false;
        committed_ = i;
    }
    void Repaint() {
        if (releases_ != Releases::DrawnAtRepaint || committed_ == drawn_) return;
        if (drawn_ >= 0) busy_[drawn_] = false;
        drawn_ = committed_;
    }

private:
    std::vector<bool> busy_;
    Releases releases_;
    int committed_ = -1, drawn_ = -1;
};

struct RingCase {
    const char* name;
    int buffers;
    Releases releases;
    bool waits; // the client has to wait for a repaint
};

class BufferRingTest : public ::testing::TestWithParam<RingCase> {};

// Frames composed far faster than the compositor repaints (seven to a
// repaint): with three buffers and any free one taken, there is always one
// to draw into; two taken in turn wait for every repaint.
TEST_P(BufferRingTest, ComposingWaitsOnlyWhereEveryBufferIsHeld) {
    const RingCase& c = GetParam();
    FakeCompositor compositor(c.buffers, c.releases);
    BufferRing ring(c.buffers);
    const BufferRing::Busy busy = [&](int i) { return compositor.Busy(i); };
    int waits = 0;
    for (int frame = 1; frame <= 70; ++frame) {
        int buffer = ring.Take(busy);
        while (buffer < 0) {
            ++waits;
            compositor.Repaint();
            buffer = ring.Take(busy);
        }
        ASSERT_NE(buffer, ring.Shown()) << "frame " << frame;
        ASSERT_FALSE(compositor.Busy(buffer)) << "frame " << frame;
        // Between the frame's lock and its flip the choice stays.
        ASSERT_EQ(ring.Take(busy), buffer);
        compositor.Commit(buffer);
        ring.Committed();
        EXPECT_EQ(ring.Shown(), buffer);
        if (frame % 7 == 0) compositor.Repaint();
    }
    EXPECT_EQ(waits > 0, c.waits) << waits << " waits";
}

INSTANTIATE_TEST_SUITE_P(Compositors, BufferRingTest,
                         ::testing::Values(RingCase{"ThreeReleasedAtOnce", 3, Releases::AtOnce, false},
                                           RingCase{"ThreeHeldUntilRepaint", 3, Releases::DrawnAtRepaint, false},
                                           RingCase{"TwoHeldUntilRepaint", 2, Releases::DrawnAtRepaint, true}),
                         [](const ::testing::TestParamInfo<RingCase>& p) { return std::string(p.param.name); });

// Where every buffer but the one shown is held, there is none to take; the
// one shown is never handed out, even when the compositor has let it go.
TEST(BufferRingChoice, NoneWhereAllButTheShownAreHeld) {
    std::vector<bool> held = {false, false, false};
    BufferRing ring(3);
    const BufferRing::Busy busy = [&](int i) { return bool(held[i]); };
    const int first = ring.Take(busy);
    ring.Committed();
    for (int i = 0; i < 3; ++i) held[i] = i != first;
    EXPECT_EQ(ring.Take(busy), -1);
    held[(first + 1) % 3] = false;
    EXPECT_EQ(ring.Take(busy), (first + 1) % 3);
}

} // namespace
