// Whether a full-screen window's size, in surface units, shows that the
// compositor sized it from an output's mode before the output's scale.
#include <gtest/gtest.h>

#include <vector>

#include "platform/wayland/globals.h"

namespace {

using platform::wayland::Globals;

struct SizingCase {
    const char* name;
    std::vector<Globals::Output> outputs; // {output, name, scale, width, height}
    int width, height;                    // the window
    bool sizedBeforeTheScale;
};

class WindowSizingTest : public ::testing::TestWithParam<SizingCase> {};

TEST_P(WindowSizingTest, SaysWhenTheWindowIsTheModeOfAScaledOutput) {
    Globals globals;
    globals.outputs = GetParam().outputs;
    EXPECT_EQ(globals.SizedBeforeTheScale(GetParam().width, GetParam().height), GetParam().sizedBeforeTheScale);
}

Globals::Output At(int scale, int width, int height) {
    Globals::Output o{nullptr, 1, scale};
    o.width = width;
    o.height = height;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSizingTest,
    ::testing::Values(SizingCase{"FitsAtScale1", {At(1, 1024, 768)}, 1024, 768, false},
                      SizingCase{"FitsAtScale2", {At(2, 2048, 1536)}, 1024, 768, false},
                      SizingCase{"ModeOfAScale2Output", {At(2, 2048, 1536)}, 2048, 1536, true},
                      // On a second output of scale 1 and that mode it fits.
                      SizingCase{"FitsAnotherOutput", {At(2, 2048, 1536), At(1, 2048, 1536)}, 2048, 1536, false},
                      // A fractional scale (wl_output says 2 for 1.5): the
                      // window fits no output, but is no output's mode either.
                      SizingCase{"FractionalScale", {At(2, 1920, 1080)}, 1280, 720, false},
                      SizingCase{"ModeNotYetSaid", {At(2, 0, 0)}, 2048, 1536, false},
                      SizingCase{"NoOutputs", {}, 2048, 1536, false}),
    [](const ::testing::TestParamInfo<SizingCase>& p) { return std::string(p.param.name); });

} // namespace
