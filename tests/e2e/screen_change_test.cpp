// A screen whose size changes while the program runs (xrandr -s on Xorg's
// dummy driver, which has several modes; Xvfb has one): the window covers
// each new size, the frame on it is the reference scaling of the frame, a
// 16-bit screen set to 640x480 gets the direct path, and the summary names
// every screen the run covered.
#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/scaled_compare.h"
#include "tests/support/expected_frame.h"
#include "tests/support/screenshot.h"

namespace {

using e2e::kBinDir;
using testing_support::kHangGuardMs;

struct ChangeCase {
    const char* name;
    bool windowManager;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ScreenChangeTest : public e2e::ProgramTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ScreenChangeTest, TheWindowAndTheFrameFollowEachNewSize) {
    QUORVEL_NEED_PROGRAM("xrandr");
    QUORVEL_NEED_PROGRAM("xwd");
    // Started at the first, grown to the second, shrunk to the third.
    const std::vector<std::pair<int, int>> sizes{{800, 600}, {1024, 768}, {640, 480}};
    testing_support::ScreenShape shape{800, 600, 16, GetParam().windowManager};
    shape.xorgDummy = true;
    shape.otherModes = {sizes[1], sizes[2]};
    e2e::XServer x;
    QUORVEL_START_X(x, shape);
    const std::vector<BYTE> em = e2e::ReadFile(kBinDir + "/Em.T");
    ASSERT_EQ(em.size(), 1152u);
    auto program = Start(x, {"--json"});
    Window window = 0;
    ASSERT_TRUE(
        testing_support::WaitUntil([&] { return (window = x.FindWindowByClass("QV")) != 0 || !program->Running(); }));
    ASSERT_NE(window, 0u) << program->ErrorOutput();

    for (const auto& [width, height] : sizes) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        if (width != shape.width || height != shape.height) {
            ASSERT_EQ(testing_support::RunCommand({"xrandr", "-s", size}, {"DISPLAY=" + x.Name()}, kHangGuardMs), 0);
        }
        const e2e::Rect screen{0, 0, width, height};
        e2e::Comparison last;
        testing_support::WaitUntil(
            [&] {
                testing_support::Screenshot shot;
                if (!program->Running()) return true;
                if (!(x.Placement(window) == screen) || !shot.Take(x.Name())) return false;
                if (int(shot.width) != width || int(shot.height) != height) return false;
                last = e2e::CompareScaled(shot, screen, em);
                return last.wrong == 0;
            },
            kHangGuardMs, 50);
        EXPECT_TRUE(x.Placement(window) == screen) << "the window does not cover the screen";
        ASSERT_FALSE(last.number.empty()) << "no read-out on the screen; " << program->ErrorOutput();
        EXPECT_EQ(last.wrong, 0) << last.firstWrong << " (the read-out showed " << last.number << ")";
    }

    ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const std::string out = program->Output(kHangGuardMs);
    const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << out;
    EXPECT_EQ(json.value("screen", ""), "800x600x16 then 1024x768x16 then 640x480x16");
    EXPECT_EQ(json.value("presenter", ""), "direct") << "a 16-bit screen of 640x480 takes the frame as it is";
}

INSTANTIATE_TEST_SUITE_P(Resizes, ScreenChangeTest,
                         ::testing::Values(ChangeCase{"WithoutAWindowManager", false},
                                           ChangeCase{"UnderOpenbox", true}),
                         [](const ::testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

} // namespace
