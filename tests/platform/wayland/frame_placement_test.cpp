// Where the buffers that the compositor scales go: on SDL's surface only
// where the frame's rectangle is the whole window (no bars to draw), else on
// a subsurface over a black ground.
#include <gtest/gtest.h>

#include <string>

#include "platform/scaler/frame_scaler.h"
#include "platform/wayland/frame_placement.h"

namespace {

using platform::wayland::FramePlacement;
using platform::wayland::PlacementFor;

struct PlacementCase {
    const char* name;
    int windowWidth, windowHeight; // surface units
    FramePlacement placement;
};

class FramePlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// The rectangle as the back ends fit it: the 640x480 frame, aspect kept.
TEST_P(FramePlacementTest, BarsOnlyWhereTheFrameLeavesSome) {
    const PlacementCase& c = GetParam();
    const scaler::FrameRect r = scaler::FitFrame(640, 480, c.windowWidth, c.windowHeight);
    EXPECT_EQ(PlacementFor(r.x, r.y, r.width, r.height, c.windowWidth, c.windowHeight), c.placement);
}

INSTANTIATE_TEST_SUITE_P(Windows, FramePlacementTest,
                         ::testing::Values(PlacementCase{"FrameSize", 640, 480, FramePlacement::OnTheWindow},
                                           PlacementCase{"FourThree", 1024, 768, FramePlacement::OnTheWindow},
                                           // A 4:3 output at scale 2: the window in surface units.
                                           PlacementCase{"FourThreeAtScale2", 512, 384, FramePlacement::OnTheWindow},
                                           PlacementCase{"Wide", 1920, 1080, FramePlacement::Subsurface},
                                           PlacementCase{"WideAtScale2", 960, 540, FramePlacement::Subsurface},
                                           PlacementCase{"Tall", 768, 1024, FramePlacement::Subsurface},
                                           // Near 4:3 but not quite: a one-unit bar still needs the ground.
                                           PlacementCase{"OneUnitShort", 1024, 769, FramePlacement::Subsurface},
                                           PlacementCase{"OneUnitWide", 1025, 768, FramePlacement::Subsurface}),
                         [](const ::testing::TestParamInfo<PlacementCase>& p) { return std::string(p.param.name); });

// A rectangle off the window's corner or short of it, as a caller might
// place one by hand.
TEST(FramePlacement, OnlyTheWholeWindowGoesOnSdlsSurface) {
    EXPECT_EQ(PlacementFor(0, 0, 1024, 768, 1024, 768), FramePlacement::OnTheWindow);
    EXPECT_EQ(PlacementFor(1, 0, 1023, 768, 1024, 768), FramePlacement::Subsurface);
    EXPECT_EQ(PlacementFor(0, 0, 1024, 767, 1024, 768), FramePlacement::Subsurface);
}

} // namespace
