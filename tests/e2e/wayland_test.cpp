// The real program on a Wayland desktop with no X server: a headless sway
// run as an unprivileged user, the program run as that same user, its
// output read back with grim and keys sent with wtype.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/e2e/program_process.h"
#include "tests/e2e/sanitized_wayland.h"
#include "tests/e2e/scaled_compare.h"
#include "tests/e2e/zenity_stand_in.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_frame.h"
#include "tests/support/monotonic_clock.h"
#include "tests/support/needs.h"
#include "tests/support/read_out.h"
#include "tests/support/sway_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb_server.h"

namespace {

using testing_support::kHangGuardMs;
using testing_support::SwayServer;
using testing_support::SwayShape;
using testing_support::WaitUntil;

const std::string kBinDir = QUORVEL_BIN_DIR;
const std::string kPicture = QUORVEL_BACK_DIB;
constexpr int kFrameW = 640, kFrameH = 480;

#define QUORVEL_START_SWAY(sway, ...) QUORVEL_NEED((sway).Start(__VA_ARGS__) ? std::string() : (sway).failure())

// What the output shows where the program's frame should be.
struct Seen {
    std::string number; // the read-out, read off the output
    int wrong = -1;     // output pixels that are neither the frame's nor black bars
    std::string firstWrong;
};

// 0xRRGGBB of an RGB565 word, its channels widened by repeating their top
// bits (as the compositor's renderer does).
uint32_t Rgb(WORD p) {
    const uint32_t r = p >> 11, g = p >> 5 & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The output against the frame the compositor scales (nearest neighbour)
// into the largest 4:3 rectangle of the output, centred, in whole surface
// units of `scale` device pixels: every pixel inside must be one of the
// frame pixels it overlaps, every pixel outside black.
Seen CompareWithFrame(const testing_support::Screenshot& shot, int scale, const std::vector<BYTE>& em) {
    Seen seen;
    const int unitsW = static_cast<int>(shot.width) / scale, unitsH = static_cast<int>(shot.height) / scale;
    const int rectW = std::min(unitsW, unitsH * kFrameW / kFrameH),
              rectH = std::min(unitsH, unitsW * kFrameH / kFrameW);
    const int left = (unitsW - rectW) / 2 * scale, top = (unitsH - rectH) / 2 * scale;
    const int width = rectW * scale, height = rectH * scale;
    auto white = [&](int x, int y) {
        const uint32_t p =
            shot.Raw(left + (2 * x + 1) * width / (2 * kFrameW), top + (2 * y + 1) * height / (2 * kFrameH));
        return (p >> 16 & 0xFF) > 0x80 && (p >> 8 & 0xFF) > 0x80;
    };
    seen.number = e2e::ReadNumber(white, em);
    if (seen.number.empty()) return seen;
    const std::vector<WORD> frame = e2e::ExpectedFrame(kPicture, em, true, std::stol(seen.number));
    seen.wrong = 0;
    for (int y = 0; y < static_cast<int>(shot.height); ++y) {
        for (int x = 0; x < static_cast<int>(shot.width); ++x) {
            const uint32_t got = shot.Raw(x, y);
            bool right = false;
            if (x < left || y < top || x >= left + width || y >= top + height) {
                right = got == 0;
            } else {
                // The frame pixels this output pixel overlaps.
                const int x0 = (x - left) * kFrameW / width, x1 = ((x - left + 1) * kFrameW - 1) / width;
                const int y0 = (y - top) * kFrameH / height, y1 = ((y - top + 1) * kFrameH - 1) / height;
                for (int fy = y0; fy <= y1 && !right; ++fy)
                    for (int fx = x0; fx <= x1 && !right; ++fx) right = Rgb(frame[size_t(fy) * kFrameW + fx]) == got;
            }
            if (!right && seen.wrong++ == 0) {
                char text[120];
                std::snprintf(text, sizeof text, "output pixel (%d, %d): %06x", x, y, got);
                seen.firstWrong = text;
            }
        }
    }
    return seen;
}

// The file a program name stands for on the test's own PATH.
std::string OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string file = folders.substr(start, end - start) + "/" + name;
        if (access(file.c_str(), X_OK) == 0) return file;
        start = end + 1;
    }
    return name;
}

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(e2e::CopyProgramForDesktopUser(bin_));
        em_ = e2e::ReadFile(kBinDir + "/Em.T");
        ASSERT_EQ(em_.size(), 1152u);
    }

    std::unique_ptr<e2e::Program> Start(const SwayServer& sway, const std::vector<std::string>& arguments = {},
                                        const std::vector<std::string>& env = {}, const std::string& display = "") {
        std::vector<std::string> all = sway.ClientEnv();
        all.push_back("SDL_RENDER_VSYNC=0");
        const std::vector<std::string> program = e2e::DesktopProgramEnv(bin_);
        all.insert(all.end(), program.begin(), program.end());
        all.insert(all.end(), env.begin(), env.end());
        // The launcher by its full path: a test may hand the program a PATH
        // of its own (zenity or none).
        std::vector<std::string> launcher = sway.AsDesktopUser();
        if (!launcher.empty()) launcher[0] = OnPath(launcher[0]);
        return std::make_unique<e2e::Program>(bin_.path(), display, all, "", arguments, "", launcher);
    }

    // Waits until the program's window is full screen on the output and
    // the frame at its centre is not black; false when the program ended
    // first (or at the hang guard).
    static bool WaitShown(const SwayServer& sway, e2e::Program& program) {
        bool shown = false;
        WaitUntil([&] {
            std::string tree;
            testing_support::Screenshot shot;
            shown = sway.Msg({"-t", "get_tree"}, &tree) == 0 &&
                    tree.find("\"pid\": " + std::to_string(program.pid())) != std::string::npos &&
                    tree.find("\"fullscreen_mode\": 1") != std::string::npos && sway.Screenshot(&shot) &&
                    shot.Raw(static_cast<int>(shot.width) / 2, static_cast<int>(shot.height) / 2) != 0;
            return shown || !program.Running();
        });
        return shown;
    }

    // Waits until the output shows the frame with a read-out of a whole
    // second's rate (the first frame shows 1), and compares it.
    Seen WaitForFrame(const SwayServer& sway, int scale) {
        Seen seen;
        WaitUntil([&] {
            testing_support::Screenshot shot;
            if (!sway.Screenshot(&shot)) return false;
            seen = CompareWithFrame(shot, scale, em_);
            return !seen.number.empty() && std::stol(seen.number) > 1 && seen.wrong == 0;
        });
        return seen;
    }

    testing_support::TempFolder bin_{"wayland-bin"};
    std::vector<BYTE> em_;
};

struct OutputCase {
    const char* name;
    SwayShape shape;
    // The back end asked for; the first one (the compositor scaling the
    // frame's own RGB565 buffers) where empty.
    const char* presenter = "";
};

class OutputTest : public WaylandTest, public ::testing::WithParamInterface<OutputCase> {};

// Full screen on the output, the frame scaled into the largest 4:3
// rectangle, centred, black around it; at 640x480 the frame itself, pixel
// for pixel; at scale 2 at the output's own pixels. Scaled by the compositor
// (its buffers in RGB565 or converted to XRGB8888), or by the program's own
// scaler where asked for (as where the compositor scales nothing).
TEST_P(OutputTest, ShowsTheFrameFullScreenWithBlackBars) {
    const SwayShape& shape = GetParam().shape;
    const std::string asked = GetParam().presenter;
    SwayServer sway;
    QUORVEL_START_SWAY(sway, shape);
    auto program = Start(sway, {"--json"}, {"QUORVEL_PRESENTER=" + asked});
    ASSERT_TRUE(WaitShown(sway, *program)) << program->ErrorOutput();
    if (asked == "wayland-scaled") {
        e2e::Comparison seen;
        WaitUntil([&] {
            testing_support::Screenshot shot;
            if (!sway.Screenshot(&shot)) return false;
            seen = e2e::CompareScaled(shot, e2e::Rect{0, 0, int(shot.width), int(shot.height)}, em_);
            return !seen.number.empty() && std::stol(seen.number) > 1 && seen.wrong == 0;
        });
        EXPECT_EQ(seen.wrong, 0) << seen.firstWrong << " (read-out " << seen.number << ")";
    } else {
        const Seen seen = WaitForFrame(sway, shape.scale);
        EXPECT_EQ(seen.wrong, 0) << seen.firstWrong << " (read-out " << seen.number << ")";
    }
    ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json.value("presenter", ""), asked.empty() ? "wayland" : asked);
    EXPECT_GT(json.value("frames", 0), 0);
    // sway's headless output never says a frame was presented: nothing is
    // guessed.
    EXPECT_TRUE(json["frames_presented"].is_null()) << json.dump();
    EXPECT_EQ(program->ErrorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputTest,
                         ::testing::Values(OutputCase{"Exact640x480", {640, 480}},
                                           OutputCase{"Scaled1024x768", {1024, 768}},
                                           OutputCase{"Wide1920x1080", {1920, 1080}},
                                           OutputCase{"Scale2At1920x1080", {1920, 1080, 2}},
                                           OutputCase{"Converted1024x768", {1024, 768}, "wayland-xrgb8888"},
                                           OutputCase{"OwnScaler1024x768", {1024, 768}, "wayland-scaled"},
                                           OutputCase{"OwnScalerScale2At1920x1080", {1920, 1080, 2}, "wayland-scaled"}),
                         [](const ::testing::TestParamInfo<OutputCase>& p) { return std::string(p.param.name); });

// Alt, an Alt combination and F10 leave it running; any other key ends it
// with 0.
TEST_F(WaylandTest, AKeyEndsItAndAltDoesNot) {
    SwayServer sway;
    QUORVEL_START_SWAY(sway, SwayShape{});
    auto program = Start(sway);
    ASSERT_TRUE(WaitShown(sway, *program)) << program->ErrorOutput();
    const std::vector<std::vector<std::string>> kept = {
        {"-k", "Alt_L"}, {"-M", "alt", "-k", "x", "-m", "alt"}, {"-k", "F10"}};
    for (const auto& keys : kept) {
        ASSERT_EQ(sway.Type(keys), 0);
        // A frame composed after the key: the program has taken it.
        WaitForFrame(sway, 1);
        EXPECT_TRUE(program->Running()) << keys[1];
    }
    ASSERT_EQ(sway.Type({"-k", "a"}), 0);
    EXPECT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
}

class MissingFontTest : public WaylandTest, public ::testing::WithParamInterface<e2e::ZenityStandIn::Kind> {};

// Without its fonts it says so in a box, which SDL shows through zenity on
// Wayland (here a stand-in that clicks OK), or on stderr where there is no
// zenity; either way it runs on without its read-out.
TEST_P(MissingFontTest, IsSaidAndItRunsOn) {
    for (const char* font : {"Em.T", "Cm.T"}) std::filesystem::remove(bin_.Join(font));
    const e2e::ZenityStandIn zenity(GetParam());
    SwayServer sway;
    QUORVEL_START_SWAY(sway, SwayShape{});
    auto program = Start(sway, {"--seconds", "1", "--json"}, {zenity.PathVariable()});
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const bool boxes = GetParam() == e2e::ZenityStandIn::Kind::Answers;
    EXPECT_EQ(zenity.Boxes().find("Em not find") != std::string::npos, boxes) << zenity.Boxes();
    EXPECT_EQ(program->ErrorOutput().find("Em not find") != std::string::npos, !boxes) << program->ErrorOutput();
    const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_GT(json.value("frames", 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Zenity, MissingFontTest,
                         ::testing::Values(e2e::ZenityStandIn::Kind::Answers, e2e::ZenityStandIn::Kind::Missing),
                         [](const ::testing::TestParamInfo<e2e::ZenityStandIn::Kind>& p) {
                             return p.param == e2e::ZenityStandIn::Kind::Answers ? "AStandIn" : "None";
                         });

// A presenter list with nothing for Wayland ends the start with 1 and one
// line, instead of a window that never appears and no key can end.
TEST_F(WaylandTest, APresenterListWithNothingForWaylandEndsWithOne) {
    SwayServer sway;
    QUORVEL_START_SWAY(sway, SwayShape{});
    auto program = Start(sway, {}, {"QUORVEL_PRESENTER=direct,sdl-surface"});
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(1)) << program->ErrorOutput();
    EXPECT_EQ(program->ErrorOutput(),
              "quorvel: QUORVEL_PRESENTER=direct,sdl-surface names no back end that serves a window on Wayland "
              "(direct: X11 only; sdl-surface: every window system but Wayland and the console); on Wayland there are "
              "wayland, "
              "wayland-xrgb8888, wayland-scaled, renderer, memory\n");
}

// The output changes size while it runs: the frame follows, from a 4:3
// output (the buffers on the window's own surface) to a wide one (on a
// subsurface over black bars) and back, with nothing of the other placement
// left on the screen.
TEST_F(WaylandTest, TheFrameFollowsTheOutputsNewSize) {
    SwayServer sway;
    QUORVEL_START_SWAY(sway, SwayShape{});
    auto program = Start(sway);
    ASSERT_TRUE(WaitShown(sway, *program)) << program->ErrorOutput();
    for (const char* mode : {"1280x720", "1024x768"}) {
        ASSERT_EQ(sway.Msg({"output", "HEADLESS-1", "mode", mode}), 0);
        const Seen seen = WaitForFrame(sway, 1);
        EXPECT_EQ(seen.wrong, 0) << mode << ": " << seen.firstWrong;
    }
    EXPECT_TRUE(program->Running()) << program->ErrorOutput();
}

// One instance per compositor: a second start ends with 0, leaves the
// first running and asks for it to come forward (xdg-activation). sway 1.7
// marks a window so asked for urgent where it is out of sight (its default
// focus_on_window_activation), here on the workspace left for another.
TEST_F(WaylandTest, ASecondStartAsksTheFirstForward) {
    SwayServer sway;
    QUORVEL_START_SWAY(sway, SwayShape{});
    auto first = Start(sway);
    ASSERT_TRUE(WaitShown(sway, *first)) << first->ErrorOutput();
    ASSERT_EQ(sway.Msg({"workspace", "2"}), 0);
    auto second = Start(sway);
    EXPECT_EQ(second->WaitExit(kHangGuardMs), std::optional<int>(0)) << second->ErrorOutput();
    EXPECT_EQ(second->ErrorOutput(), "quorvel: an instance runs already on this desktop (pid " +
                                         std::to_string(first->pid()) + "); asked it to come forward\n");
    EXPECT_TRUE(first->Running()) << first->ErrorOutput();
    std::string workspaces;
    EXPECT_TRUE(WaitUntil([&] {
        return sway.Msg({"-t", "get_workspaces"}, &workspaces) == 0 &&
               workspaces.find("\"urgent\": true") != std::string::npos;
    })) << workspaces;
}

// The lock is keyed by the compositor's socket, whatever name reaches it:
// a start on the same compositor by its socket's path leaves, one on another
// compositor runs (both with the first's runtime folder, where the lock is).
TEST_F(WaylandTest, OneInstancePerCompositorUnderAnyOfItsNames) {
    SwayServer first, other;
    QUORVEL_START_SWAY(first, SwayShape{});
    QUORVEL_START_SWAY(other, SwayShape{});
    auto running = Start(first);
    ASSERT_TRUE(WaitShown(first, *running)) << running->ErrorOutput();
    const struct {
        const char* name;
        std::string display;
        bool runs;
    } cases[] = {{"the same compositor by its path", first.socket(), false},
                 {"another compositor", other.socket(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto second = Start(first, {"--seconds", "1"}, {"WAYLAND_DISPLAY=" + c.display});
        ASSERT_EQ(second->WaitExit(kHangGuardMs), std::optional<int>(0)) << second->ErrorOutput();
        // Only a run prints its summary.
        EXPECT_EQ(second->Output(kHangGuardMs).find(" frames in ") != std::string::npos, c.runs);
    }
    EXPECT_TRUE(running->Running());
}

// The compositor dies under it: the program ends at once with 1 and says
// why in one line, instead of composing frames for nobody (or naming every
// back end it might have fallen back to).
TEST_F(WaylandTest, ACompositorThatDiesEndsItWithOne) {
    SwayServer sway;
    QUORVEL_START_SWAY(sway, SwayShape{});
    auto program = Start(sway, {"--json"});
    ASSERT_TRUE(WaitShown(sway, *program)) << program->ErrorOutput();
    sway.Kill();
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(1)) << program->ErrorOutput();
    const std::string errors = program->ErrorOutput();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("compositor"), std::string::npos) << errors;
    // The run so far is still given, as when the X server goes.
    const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
    ASSERT_TRUE(json.is_object()) << program->Output(kHangGuardMs);
    EXPECT_GT(json.value("frames", 0), 0);
}

// A compositor that stops (SIGSTOP) holds every buffer: the program says
// once that it is slow, and a close signal then ends the run at once, its
// length stopping at the signal, as on X11, not after the waits on the
// compositor.
TEST_F(WaylandTest, ASignalEndsTheRunWhileTheCompositorIsStopped) {
    SwayServer sway;
    QUORVEL_START_SWAY(sway, SwayShape{});
    const long long started = testing_support::NowMs();
    auto program = Start(sway, {"--json"});
    ASSERT_TRUE(WaitShown(sway, *program)) << program->ErrorOutput();
    sway.Stop();
    EXPECT_TRUE(WaitUntil([&] { return program->ErrorOutput().find("slow") != std::string::npos; }))
        << program->ErrorOutput();
    const double untilSignal = (testing_support::NowMs() - started) / 1000.0;
    ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
    const std::optional<int> exit = program->WaitExit(kHangGuardMs);
    sway.Continue();
    ASSERT_EQ(exit, std::optional<int>(0)) << program->ErrorOutput();
    const std::string errors = program->ErrorOutput();
    size_t said = 0;
    for (size_t at = errors.find("slow"); at != std::string::npos; at = errors.find("slow", at + 1)) ++said;
    EXPECT_EQ(said, 1u) << errors;
    const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
    ASSERT_TRUE(json.is_object()) << program->Output(kHangGuardMs);
    // The run's clock starts with its first frame, after the start-up: a
    // run that counted any wait after the signal would be longer.
    EXPECT_LT(json.value("seconds", 1e9), untilSignal) << json.dump();
}

// Out of sight (its workspace left for another) the window is still
// "shown" to SDL; the program rests on the compositor's frame requests
// instead of composing for nobody, the seconds out of sight count 0, and
// frames come again once it is back.
TEST_F(WaylandTest, AWindowOutOfSightRestsAndItsSecondsCountNothing) {
    SwayServer sway;
    QUORVEL_START_SWAY(sway, SwayShape{});
    auto program = Start(sway, {"--json"});
    ASSERT_TRUE(WaitShown(sway, *program)) << program->ErrorOutput();
    ASSERT_EQ(sway.Msg({"workspace", "2"}), 0);
    // Long enough for two whole seconds out of sight, whatever the phase.
    usleep(3500 * 1000);
    EXPECT_TRUE(program->Running()) << program->ErrorOutput();
    ASSERT_EQ(sway.Msg({"workspace", "1"}), 0);
    const Seen seen = WaitForFrame(sway, 1);
    EXPECT_EQ(seen.wrong, 0) << seen.firstWrong;
    usleep(1500 * 1000); // a whole second back in sight
    ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
    ASSERT_TRUE(json.is_object());
    const std::vector<int> perSecond = json.value("per_second", std::vector<int>{});
    // Frames, then at least two seconds of none, then frames again.
    const auto firstZero = std::find(perSecond.begin(), perSecond.end(), 0);
    ASSERT_NE(firstZero, perSecond.end()) << json.dump();
    EXPECT_GE(std::count(firstZero, perSecond.end(), 0), 2) << json.dump();
    EXPECT_GT(perSecond.back(), 0) << json.dump();
    EXPECT_EQ(program->ErrorOutput(), "");
}

struct ScreenCase {
    const char* name;
    std::vector<std::string> change; // a swaymsg command
    int scale;                       // the output's scale after it
    const char* named;               // the summary's screen
};

class ScreenNameTest : public WaylandTest, public ::testing::WithParamInterface<ScreenCase> {};

// The summary names each screen the run covered, in turn, in device pixels
// with the output's scale, as on X11.
TEST_P(ScreenNameTest, TheSummaryNamesEachScreenWithItsScale) {
    SwayServer sway;
    QUORVEL_START_SWAY(sway, SwayShape{});
    auto program = Start(sway, {"--json"});
    ASSERT_TRUE(WaitShown(sway, *program)) << program->ErrorOutput();
    ASSERT_EQ(sway.Msg(GetParam().change), 0);
    const Seen seen = WaitForFrame(sway, GetParam().scale);
    EXPECT_EQ(seen.wrong, 0) << seen.firstWrong;
    ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json.value("screen", ""), GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenNameTest,
                         ::testing::Values(ScreenCase{"NewMode",
                                                      {"output", "HEADLESS-1", "mode", "1280x720"},
                                                      1,
                                                      "1024x768x24 then 1280x720x24"},
                                           ScreenCase{"Scale2AtTwiceTheMode",
                                                      {"output", "HEADLESS-1", "mode", "2048x1536", "scale", "2"},
                                                      2,
                                                      "1024x768x24 then 2048x1536x24 (scale 2)"},
                                           ScreenCase{"Scale2AtTheSameMode",
                                                      {"output", "HEADLESS-1", "scale", "2"},
                                                      2,
                                                      "1024x768x24 then 1024x768x24 (scale 2)"}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

struct DriverCase {
    const char* name;
    std::vector<std::string> env;
    bool wayland; // the presenter is one of the Wayland back ends
};

class DriverTest : public WaylandTest, public ::testing::WithParamInterface<DriverCase> {};

// With both WAYLAND_DISPLAY and DISPLAY (sway's XWayland) set, the program
// runs on Wayland, unless the user names SDL's driver.
TEST_P(DriverTest, TakesWaylandUnlessTheUserNamesTheDriver) {
    SwayServer sway;
    SwayShape shape;
    shape.xwayland = true;
    QUORVEL_START_SWAY(sway, shape);
    auto program = Start(sway, {"--seconds", "2", "--json"}, GetParam().env, sway.xDisplay());
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_GT(json.value("frames", 0), 0);
    const std::string presenter = json.value("presenter", "");
    EXPECT_EQ(presenter.rfind("wayland", 0) == 0, GetParam().wayland) << presenter;
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverTest,
                         ::testing::Values(DriverCase{"Wayland", {}, true},
                                           DriverCase{"X11AskedFor", {"SDL_VIDEODRIVER=x11"}, false}),
                         [](const ::testing::TestParamInfo<DriverCase>& p) { return std::string(p.param.name); });

struct SeatlessCase {
    const char* name;
    bool x11; // an X display to fall back on
};

class SeatlessTest : public ::testing::TestWithParam<SeatlessCase> {};

// A compositor without a seat (SDL 2.26 would crash on it) is never handed
// to SDL: the program says why and runs on X11, or ends with 1 without one.
TEST_P(SeatlessTest, FallsBackToX11OrEndsWithTheReason) {
    testing_support::TempFolder runtime("seatless");
    ASSERT_EQ(chmod(runtime.path().c_str(), 0700), 0);
    testing_support::ChildProcess compositor;
    ASSERT_TRUE(compositor.Start({QUORVEL_SEATLESS_COMPOSITOR, "wayland-9"}, {"XDG_RUNTIME_DIR=" + runtime.path()}));
    std::string ready;
    ASSERT_TRUE(compositor.ReadLine(&ready, kHangGuardMs));
    ASSERT_EQ(ready, "ready");
    testing_support::XvfbServer x;
    if (GetParam().x11) QUORVEL_START_X(x, {640, 480, 16});
    e2e::Program program(kBinDir, x.display(), {"XDG_RUNTIME_DIR=" + runtime.path(), "WAYLAND_DISPLAY=wayland-9"}, "",
                         {"--seconds", "1", "--json"});
    const std::optional<int> exit = program.WaitExit(kHangGuardMs);
    const std::string errors = program.ErrorOutput();
    EXPECT_NE(errors.find("has no seat"), std::string::npos) << errors;
    if (GetParam().x11) {
        ASSERT_EQ(exit, std::optional<int>(0)) << errors;
        const nlohmann::json json = nlohmann::json::parse(program.Output(kHangGuardMs), nullptr, false);
        ASSERT_TRUE(json.is_object());
        EXPECT_EQ(json.value("presenter", ""), "direct");
    } else {
        EXPECT_EQ(exit, std::optional<int>(1)) << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Seatless, SeatlessTest,
                         ::testing::Values(SeatlessCase{"WithX11", true}, SeatlessCase{"Alone", false}),
                         [](const ::testing::TestParamInfo<SeatlessCase>& p) { return std::string(p.param.name); });

} // namespace
