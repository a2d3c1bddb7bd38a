// The program on the desktops users have: larger true-colour screens with and
// without a window manager, minimised, two displays, an 8-bit screen, a
// closed terminal.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "tests/e2e/frame_watch.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/x_inspect.h"
#include "tests/support/expected_frame.h"
#include "tests/support/monotonic_clock.h"
#include "tests/support/needs.h"
#include "tests/support/pixel_channels.h"
#include "tests/support/process_stat.h"
#include "tests/support/wait_until.h"

namespace {

using e2e::Program;
using e2e::Rect;
using e2e::XServer;
using testing_support::ScreenShape;

using testing_support::WaitUntil;

ScreenShape Shape(int width, int height, int depth, bool windowManager = false) {
    ScreenShape shape;
    shape.width = width;
    shape.height = height;
    shape.depth = depth;
    shape.windowManager = windowManager;
    return shape;
}

// The tinted RGB565 frame (the read-out aside) as 0xRRGGBB, each channel
// widened by repeating its top bits.
std::vector<uint32_t> TintedFrameRgb(const std::string& picture) {
    const std::vector<WORD> frame = e2e::PictureIn16Bits(picture, true);
    std::vector<uint32_t> rgb(frame.size());
    for (size_t i = 0; i < frame.size(); ++i) {
        rgb[i] = testing_support::WordToRgb(e2e::Tinted(frame[i], true), true);
    }
    return rgb;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)) > tolerance) return false;
    return true;
}

// User plus system CPU time of a process, in clock ticks.
long CpuTicks(int pid) {
    const std::vector<std::string> fields = testing_support::ProcessStatFields(pid);
    if (fields.size() < 13) return -1;
    return std::stol(fields[14 - 3]) + std::stol(fields[15 - 3]); // utime, stime
}

class DesktopTest : public e2e::ProgramTest {
protected:
    std::unique_ptr<Program> StartOn(const XServer& screen, const std::string& binDir = e2e::kBinDir,
                                     const std::vector<std::string>& arguments = {}) {
        return std::make_unique<Program>(binDir, screen.Name(),
                                         std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtimeDir_}, "", arguments);
    }
    // The frame is on the screen once a point away from the middle (where a
    // message box would stand) shows the tinted picture: red is at least
    // 15/31 of full everywhere in it.
    static bool FrameShown(const XServer& screen) { return (screen.PixelAt(40, screen.Height() - 40) >> 16) >= 112; }
    static bool WaitForFrame(const XServer& screen, Program& program) {
        bool shown = false;
        WaitUntil([&] {
            shown = screen.FindWindowByClass("QV") && FrameShown(screen);
            return shown || !program.Running();
        });
        return shown;
    }
    static bool WaitForPlacement(const XServer& screen, Window window, const Rect& wanted) {
        return WaitUntil([&] { return screen.Placement(window) == wanted; });
    }
};

// ---- Takeover ---------------------------------------------------------------

class TakeoverTest : public DesktopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TakeoverTest, FillsTheScreenFromTheCornerScaledWithoutCursorOrPointerMoves) {
    QUORVEL_NEED_PROGRAM("xdotool");
    XServer screen;
    QUORVEL_START_X(screen, Shape(1024, 768, 24, GetParam()));
    screen.MovePointer(400, 300);
    auto program = StartOn(screen);
    ASSERT_TRUE(WaitForFrame(screen, *program)) << program->ErrorOutput();
    const Window window = screen.FindWindowByClass("QV");
    EXPECT_TRUE(WaitForPlacement(screen, window, Rect{0, 0, 1024, 768})) << "the window does not cover the screen";

    // Frame pixels whose neighbours all have their colour show it at the
    // centre of their scaled square whatever the scaler blends; the samples
    // run from the top-left to the bottom-right corner.
    const std::vector<uint32_t> expected = TintedFrameRgb(QUORVEL_BACK_DIB);
    ASSERT_EQ(expected.size(), 640u * 480u);
    int checked = 0, wrong = 0;
    std::string firstWrong;
    const bool settled = WaitUntil([&] {
        const std::vector<uint32_t> shot = screen.Shot();
        checked = wrong = 0;
        if (shot.size() != 1024u * 768u) return false;
        for (int fy = 41; fy < 479; fy += 7)
            for (int fx = 1; fx < 639; fx += 7) {
                const uint32_t colour = expected[fy * 640 + fx];
                bool uniform = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) uniform = uniform && expected[(fy + dy) * 640 + fx + dx] == colour;
                if (!uniform) continue;
                const int sx = (2 * fx + 1) * 1024 / 1280, sy = (2 * fy + 1) * 768 / 960;
                ++checked;
                if (!Near(shot[sy * 1024 + sx], colour, 8) && wrong++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "frame (%d, %d) shows %06x at (%d, %d) instead of %06x", fx, fy,
                                  shot[sy * 1024 + sx], sx, sy, colour);
                    firstWrong = text;
                }
            }
        return checked > 100 && wrong == 0;
    });
    EXPECT_TRUE(settled) << wrong << " of " << checked << " samples wrong; " << firstWrong;

    EXPECT_TRUE(WaitUntil([&] { return screen.CursorHidden(); })) << "the cursor shows over the frame";
    int x = 0, y = 0;
    screen.Pointer(&x, &y);
    EXPECT_EQ(x * 10000 + y, 400 * 10000 + 300) << "the start moved the pointer to (" << x << ", " << y << ")";

    ASSERT_EQ(Xdotool(screen, {"key", "a"}), 0);
    EXPECT_EQ(program->WaitExit(testing_support::kHangGuardMs), std::optional<int>(0));
    screen.Pointer(&x, &y);
    EXPECT_EQ(x * 10000 + y, 400 * 10000 + 300) << "the exit moved the pointer to (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Desktops, TakeoverTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "WithWindowManager" : "WithoutWindowManager";
                         });

// ---- Hidden, other displays ------------------------------------------------

TEST_F(DesktopTest, MinimisedItRestsAndRestoredTheFrameIsBackAtOnce) {
    QUORVEL_NEED_PROGRAM("xdotool");
    XServer screen;
    QUORVEL_START_X(screen, Shape(640, 480, 16, true));
    auto program = StartOn(screen, e2e::kBinDir, {"--json"});
    ASSERT_TRUE(WaitForFrame(screen, *program)) << program->ErrorOutput();
    const Window window = screen.FindWindowByClass("QV");
    const int pid = screen.ProcessOf(window);
    ASSERT_GT(pid, 0);
    const int shown = screen.CentreWord();

    ASSERT_EQ(Xdotool(screen, {"windowminimize", "--sync", std::to_string(window)}), 0);
    ASSERT_TRUE(WaitUntil([&] { return screen.Iconic(window); }));
    EXPECT_TRUE(WaitUntil([&] {
        const int now = screen.CentreWord();
        return now >= 0 && now != shown;
    })) << "the frame is still on the screen while minimised";
    // Resting is the behaviour under test: its CPU time over three seconds
    // of the wall clock, the one fixed wait of the tests (a rest can only be
    // seen over a stretch of time). Composing for nobody took a whole core;
    // resting on the window's events takes next to nothing. The bound is
    // generous.
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long before = CpuTicks(pid);
    usleep(3 * 1000 * 1000);
    const long used = CpuTicks(pid) - before;
    EXPECT_LT(used, 3 * ticksPerSecond / 4) << "minimised, it used " << used << " ticks of " << 3 * ticksPerSecond;
    EXPECT_TRUE(program->Running());

    ASSERT_EQ(Xdotool(screen, {"windowactivate", "--sync", std::to_string(window)}), 0);
    EXPECT_TRUE(WaitUntil([&] { return screen.CentreWord() == shown; })) << "the frame did not come back";
    ASSERT_TRUE(program->Running());
    // The three seconds of rest are no frame's time.
    ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
    EXPECT_EQ(program->WaitExit(testing_support::kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const std::string out = program->Output(testing_support::kHangGuardMs);
    const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(json.is_object() && json["frame_time_us"].is_object()) << out;
    EXPECT_LT(json["frame_time_us"].value("max", 0.0), 2e6) << out;
}

TEST_F(DesktopTest, OneInstancePerDisplayAndASecondStartOnTheSameDisplayRaisesTheFirst) {
    QUORVEL_NEED_PROGRAM("xdotool");
    XServer first, second;
    QUORVEL_START_X(first, Shape(640, 480, 16, true));
    QUORVEL_START_X(second, Shape(640, 480, 16));
    auto onFirst = StartOn(first);
    ASSERT_TRUE(WaitForFrame(first, *onFirst)) << onFirst->ErrorOutput();
    const Window window = first.FindWindowByClass("QV");
    ASSERT_EQ(Xdotool(first, {"windowminimize", "--sync", std::to_string(window)}), 0);

    // Another display is another desktop: the start there runs, and leaves
    // the first one's window alone.
    auto onSecond = StartOn(second);
    EXPECT_TRUE(WaitForFrame(second, *onSecond)) << onSecond->ErrorOutput();
    EXPECT_TRUE(onFirst->Running());
    EXPECT_TRUE(first.Iconic(window));

    auto again = StartOn(first);
    EXPECT_EQ(again->WaitExit(testing_support::kHangGuardMs), std::optional<int>(0));
    EXPECT_EQ(again->Output(testing_support::kHangGuardMs), "") << "a start that did not run has nothing to sum up";
    // Yet it is not silent: it names the instance and what it asked of it.
    EXPECT_EQ(again->ErrorOutput(), "quorvel: an instance runs already on this desktop (pid " +
                                        std::to_string(onFirst->pid()) +
                                        "); asked it to show its window and to come forward\n");
    EXPECT_TRUE(WaitForFrame(first, *onFirst)) << "the first instance was not raised";
    EXPECT_FALSE(first.Iconic(window));
    EXPECT_TRUE(onSecond->Running());
}

// ---- First paint --------------------------------------------------------------

TEST_F(DesktopTest, NothingWhiteFromTheMapToTheFirstFrameNorBehindAMessageBox) {
    QUORVEL_NEED_PROGRAM("xdotool");
    XServer screen;
    QUORVEL_START_X(screen, Shape(1024, 768, 24, true));
    // A copy of the program in a folder without the font files (it looks
    // for them beside itself too): each missing file shows a message box
    // before the first frame.
    const std::string folder = runtimeDir_ + "/no-fonts";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(e2e::kBinDir + "/quorvel", folder + "/quorvel");
    auto program = StartOn(screen, folder);

    int shots = 0, boxes = 0;
    Window lastBox = 0;
    bool framed = false;
    const long long deadline = testing_support::NowMs() + testing_support::kHangGuardMs;
    while (!framed && program->Running() && testing_support::NowMs() < deadline) {
        const Window box = screen.FindWindowByName("Error");
        // Where the window stood before the shot: it only grows from there.
        const Window window = screen.FindWindowByClass("QV");
        const Rect where = screen.Placement(window);
        // Only what shows of our window counts: a message box and the frame
        // its window manager puts around it (with a white title) do not.
        std::vector<Rect> covered = screen.Covering(window);
        const std::vector<uint32_t> shot = screen.Shot();
        ASSERT_EQ(shot.size(), 1024u * 768u) << "no screenshot";
        const std::vector<Rect> coveredAfter = screen.Covering(window);
        covered.insert(covered.end(), coveredAfter.begin(), coveredAfter.end());
        const auto shows = [&](int x, int y) {
            return std::none_of(covered.begin(), covered.end(), [&](const Rect& r) { return r.Contains(x, y); });
        };
        framed = FrameShown(screen);
        if (framed) break; // this shot may hold the frame's own white read-out
        if (where.width > 0) {
            ++shots;
            for (int y = std::max(0, where.y); y < std::min(768, where.y + where.height); ++y)
                for (int x = std::max(0, where.x); x < std::min(1024, where.x + where.width); ++x) {
                    if (!shows(x, y)) continue;
                    ASSERT_NE(shot[y * 1024 + x], 0xFFFFFFu) << "white at (" << x << ", " << y << ") in shot " << shots
                                                             << (box ? " with a message box up" : "");
                }
        }
        if (!box) {
            lastBox = 0; // the next box may come with the same window id
        } else if (box == lastBox) {
            // Shot once with the box up: now dismiss it.
            Xdotool(screen, {"key", "--window", std::to_string(box), "Return"});
        } else {
            ++boxes;
            lastBox = box;
        }
    }
    EXPECT_TRUE(framed) << program->ErrorOutput();
    EXPECT_GE(boxes, 1) << "no message box about the missing font files; " << program->ErrorOutput();
    EXPECT_GT(shots, 0);
}

TEST_F(DesktopTest, UnderAWindowManagerNothingButBlackShowsWhileTheWindowGrowsIntoTheCorner) {
    XServer screen;
    QUORVEL_START_X(screen, Shape(1024, 768, 24, true));
    // The window stands centred at 640x480 when it is shown and grows over
    // the screen when the display is taken. A frame that grows before the
    // window inside it shows openbox's white there for a moment; the
    // server's notices catch that on every start, a sampled point only now
    // and then, so both are watched over a few starts.
    constexpr int kStarts = 4;
    for (int start = 1; start <= kStarts; ++start) {
        e2e::FrameWatch frames(screen.Name());
        ASSERT_TRUE(frames.Connected());
        auto program = StartOn(screen);
        int samples = 0, white = 0;
        bool framed = false;
        const long long deadline = testing_support::NowMs() + testing_support::kHangGuardMs;
        while (!framed && program->Running() && testing_support::NowMs() < deadline) {
            // Outside the first 640x480: the window reaches it only as it grows.
            if (screen.PixelAt(900, 700) == 0xFFFFFFu) ++white;
            ++samples;
            frames.Read();
            framed = FrameShown(screen);
        }
        frames.Read();
        ASSERT_TRUE(framed) << "start " << start << ": " << program->ErrorOutput();
        EXPECT_EQ(white, 0) << "start " << start << ": white at (900, 700) in " << white << " of " << samples
                            << " samples";
        EXPECT_TRUE(frames.Uncovered().empty())
            << "start " << start << ": " << frames.Uncovered().size() << " times, first "
            << (frames.Uncovered().empty() ? "" : frames.Uncovered().front());
        program->Kill();
    }
}

// ---- Odd screens, signals ---------------------------------------------------

TEST_F(DesktopTest, OnAnEightBitScreenItSaysWhyAndEndsWithOne) {
    QUORVEL_NEED_PROGRAM("xdotool");
    XServer screen;
    QUORVEL_START_X(screen, Shape(640, 480, 8));
    auto program = StartOn(screen);
    // Its message comes in a box (dismissed here), or on stderr where no box
    // can be shown; either way it ends by itself.
    std::optional<int> exit;
    WaitUntil([&] {
        if (const Window box = screen.FindWindowByName("Error"))
            Xdotool(screen, {"key", "--window", std::to_string(box), "Return"});
        exit = program->WaitExit(0);
        return exit.has_value();
    });
    EXPECT_EQ(exit, std::optional<int>(1));
    EXPECT_NE(program->ErrorOutput().find("display " + screen.Name()), std::string::npos) << program->ErrorOutput();
}

TEST_F(DesktopTest, AClosedTerminalEndsItThroughItsCleanUp) {
    XServer screen;
    QUORVEL_START_X(screen, Shape(640, 480, 16));
    auto program = StartOn(screen);
    ASSERT_TRUE(WaitForFrame(screen, *program)) << program->ErrorOutput();
    const int pid = screen.ProcessOf(screen.FindWindowByClass("QV"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    // Killed by the signal it would end with 129; the close request's way
    // through the window's destruction ends with 0.
    EXPECT_EQ(program->WaitExit(testing_support::kHangGuardMs), std::optional<int>(0));
}

// No display to open, whether none is named or the one named has no server:
// the start ends with 1 and says which display it could not use.
TEST_F(DesktopTest, WithoutADisplayToOpenItNamesItAndEndsWithOne) {
    const struct {
        const char* display; // "": DISPLAY unset
        const char* said;
    } cases[] = {
        {"", "cannot use display (DISPLAY is not set): SDL "},
        {":64999", "cannot use display :64999: SDL "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.display ? c.display : "DISPLAY unset");
        Program program(e2e::kBinDir, c.display, {"XDG_RUNTIME_DIR=" + runtimeDir_});
        EXPECT_EQ(program.WaitExit(testing_support::kHangGuardMs), std::optional<int>(1));
        const std::string err = program.ErrorOutput();
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_NE(err.find("DirectDrawCreate FAILED"), std::string::npos) << err;
    }
}

} // namespace
