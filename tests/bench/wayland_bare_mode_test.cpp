// The bare Wayland presenter is the ceiling set beside the program on each
// compositor only where it does the work the program's back end does there:
// the program takes "wayland" (RGB565, the compositor scales), then
// "wayland-xrgb8888", then "wayland-scaled" (its own scaler), in that order.
#include <gtest/gtest.h>

#include <string>

#include "bench/bare/wayland_bare_mode.h"

namespace {

using bare::WaylandMode;

TEST(WaylandBareMode, MatchesTheProgramsBackEndForWhatTheCompositorOffers) {
    struct Case {
        const char* compositor;
        bare::WaylandOffer offer;
        WaylandMode mode;
        const char* backEnd;
    };
    const Case cases[] = {
        {"sway, mutter: both formats, scales", {true, true, true}, WaylandMode::Compose, "wayland"},
        {"KWin: no RGB565", {false, true, true}, WaylandMode::Convert, "wayland-xrgb8888"},
        {"cage: no viewporter", {true, true, false}, WaylandMode::Scale, "wayland-scaled"},
        {"RGB565 alone, nothing scales", {true, false, false}, WaylandMode::Match, ""},
        {"neither format", {false, false, true}, WaylandMode::Match, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compositor);
        EXPECT_EQ(bare::MatchingMode(c.offer), c.mode);
        EXPECT_STREQ(bare::ProgramBackend(bare::MatchingMode(c.offer)), c.backEnd);
    }
}

TEST(WaylandBareMode, EveryModeIsNamedByWhatParsesBackToIt) {
    for (WaylandMode mode :
         {WaylandMode::Copy, WaylandMode::Compose, WaylandMode::Convert, WaylandMode::Scale, WaylandMode::Match}) {
        WaylandMode parsed = WaylandMode::Copy;
        ASSERT_TRUE(bare::ParseMode(bare::ModeName(mode), &parsed)) << bare::ModeName(mode);
        EXPECT_EQ(parsed, mode);
    }
    WaylandMode untouched = WaylandMode::Scale;
    EXPECT_FALSE(bare::ParseMode("wayland", &untouched));
    EXPECT_EQ(untouched, WaylandMode::Scale);
}

} // namespace
