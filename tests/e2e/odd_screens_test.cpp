// The real program on the less ordinary screens: one X screen split into two
// monitors (with and without a window manager), an X server without a GPU
// that still offers DRI2 (Xorg with the dummy driver), and 10 bits a
// channel. On each the whole frame must show as the reference scaler makes
// it, on exactly the area the program covers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/scaled_compare.h"
#include "tests/support/expected_frame.h"
#include "tests/support/needs.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait_until.h"

namespace {

using e2e::kBinDir;
using e2e::Rect;
using testing_support::ScreenShape;

class OddScreenTest : public e2e::ProgramTest {
protected:
    // Waits until `area` of the screen shows a whole frame as it should (a
    // window manager places the window some time after it appears).
    e2e::Comparison WaitForFrame(const e2e::XServer& x, e2e::Program& program, const Rect& area) {
        const std::vector<BYTE> em = e2e::ReadFile(kBinDir + "/Em.T");
        e2e::Comparison last;
        testing_support::WaitUntil(
            [&] {
                testing_support::Screenshot shot;
                if (!program.Running() || !x.FindWindowByClass("QV") || !shot.Take(x.Name())) return !program.Running();
                last = e2e::CompareScaled(shot, area, em);
                return last.wrong == 0;
            },
            testing_support::kHangGuardMs, 50);
        return last;
    }
};

// ---- One screen, two monitors ------------------------------------------------

struct SplitCase {
    const char* name;
    bool windowManager;
    int pointerX; // the monitor the pointer is on at start is the one covered
    Rect covered;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitScreenTest : public OddScreenTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitScreenTest, CoversExactlyTheMonitorThePointerIsOn) {
    const SplitCase& c = GetParam();
    QUORVEL_NEED_PROGRAM("xwd");
    QUORVEL_NEED_PROGRAM("xrandr");
    e2e::XServer x;
    ScreenShape shape{2560, 1024, 24, c.windowManager};
    shape.monitors = {"L 1280/338x1024/270+0+0 screen", "R 1280/338x1024/270+1280+0 none"};
    QUORVEL_START_X(x, shape);
    x.MovePointer(c.pointerX, 500);
    auto program = Start(x);
    const e2e::Comparison shown = WaitForFrame(x, *program, c.covered);
    ASSERT_FALSE(shown.number.empty()) << "no read-out on the monitor; " << program->ErrorOutput();
    EXPECT_EQ(shown.wrong, 0) << shown.firstWrong << " (the read-out showed " << shown.number << ")";
    const Window window = x.FindWindowByClass("QV");
    EXPECT_TRUE(testing_support::WaitUntil([&] { return x.Placement(window) == c.covered; }))
        << "the window stands at " << x.Placement(window).x << "," << x.Placement(window).y << " "
        << x.Placement(window).width << "x" << x.Placement(window).height;
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, SplitScreenTest,
    ::testing::Values(SplitCase{"RightMonitorWithoutWindowManager", false, 2000, {1280, 0, 1280, 1024}},
                      SplitCase{"LeftMonitorUnderOpenbox", true, 300, {0, 0, 1280, 1024}},
                      SplitCase{"RightMonitorUnderOpenbox", true, 2000, {1280, 0, 1280, 1024}}),
    [](const ::testing::TestParamInfo<SplitCase>& param) { return std::string(param.param.name); });

// ---- No GPU, yet DRI2 ------------------------------------------------------------

// What the process maps and holds, from /proc.
std::string MapsOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

long ResidentKb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

using GpuLessServerTest = OddScreenTest;

TEST_F(GpuLessServerTest, ShowsTheFrameWithoutStartingGlAndStaysSmall) {
    QUORVEL_NEED_PROGRAM("xwd");
    e2e::XServer x;
    ScreenShape shape{1280, 1024, 24};
    shape.xorgDummy = true;
    QUORVEL_START_X(x, shape);
    auto program = Start(x);
    const e2e::Comparison shown = WaitForFrame(x, *program, Rect{0, 0, 1280, 1024});
    ASSERT_FALSE(shown.number.empty()) << "no read-out on the screen; " << program->ErrorOutput();
    EXPECT_EQ(shown.wrong, 0) << shown.firstWrong;
    const int pid = x.ProcessOf(x.FindWindowByClass("QV"));
    ASSERT_GT(pid, 0);
    const std::string maps = MapsOf(pid);
    for (const char* gl : {"swrast_dri", "libGLX_mesa", "libGLX.so", "libGL.so", "libEGL"})
        EXPECT_EQ(maps.find(gl), std::string::npos) << gl << " is mapped";
        // Our images of 1280x960 pixels are 9.8 MB of it. The sanitizers' own
        // memory adds about 16 MB; Mesa's rasteriser would add about 70.
#if QUORVEL_SANITIZED
    constexpr long kBoundKb = 64 * 1024;
#else
    constexpr long kBoundKb = 30 * 1024;
#endif
    EXPECT_LE(ResidentKb(pid), kBoundKb) << "kB resident";
}

// ---- 10 bits a channel ------------------------------------------------------------

using DeepColourTest = OddScreenTest;

TEST_F(DeepColourTest, AThirtyBitScreenShowsTheFramePixelForPixel) {
    QUORVEL_NEED_PROGRAM("xwd");
    e2e::XServer x;
    QUORVEL_START_X(x, {1024, 768, 30});
    auto program = Start(x);
    const e2e::Comparison shown = WaitForFrame(x, *program, Rect{0, 0, 1024, 768});
    ASSERT_FALSE(shown.number.empty()) << "no read-out on the screen; " << program->ErrorOutput();
    EXPECT_EQ(shown.wrong, 0) << shown.firstWrong;
}

} // namespace
