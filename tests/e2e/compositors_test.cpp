// The real program on each Wayland desktop it may meet: sway, GNOME's
// mutter, KDE's KWin, weston and cage, headless or nested in a private Xvfb,
// each run as an unprivileged user with the program run as that same user.
// One table of desktop x case: a case runs on every desktop that can show
// what it checks (keys where the desktop has a keyboard, the frame where a
// screenshot can be taken, full screen where the compositor says).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/e2e/program_process.h"
#include "tests/e2e/sanitized_wayland.h"
#include "tests/e2e/scaled_compare.h"
#include "tests/support/compositor_server.h"
#include "tests/support/expected_frame.h"
#include "tests/support/needs.h"
#include "tests/support/read_out.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

namespace {

using testing_support::Compositor;
using testing_support::CompositorServer;
using testing_support::CompositorShape;
using testing_support::kHangGuardMs;
using testing_support::WaitUntil;

const std::string kBinDir = QUORVEL_BIN_DIR;
const std::string kPicture = QUORVEL_BACK_DIB;
constexpr int kFrameW = 640, kFrameH = 480;

struct Desktop {
    const char* name;
    Compositor compositor;
    CompositorShape shape;
    const char* presenter; // the back end the program picks there
    bool tellsPresented;   // its wp_presentation feedback says "presented"
    bool hasSeat = true;
};

// Each output is the frame's size in surface units, so that at scale 1 the
// frame's pixels come back as they are; cage's headless output is always
// 1280x720, where the program scales the frame itself.
const Desktop kDesktops[] = {
    {"Sway", Compositor::Sway, {640, 480}, "wayland", false},
    {"MutterHeadless", Compositor::MutterHeadless, {640, 480}, "wayland", true},
    {"MutterNested", Compositor::MutterNested, {640, 480}, "wayland", true},
    // KWin 5.27 told the program of no frame presented in these runs: the
    // summary says nothing there rather than guess.
    {"KWinVirtual", Compositor::KWinVirtual, {640, 480}, "wayland-xrgb8888", false},
    {"KWinNested", Compositor::KWinNested, {640, 480}, "wayland-xrgb8888", false},
    {"WestonX11", Compositor::WestonX11, {640, 480}, "wayland", true},
    {"Cage", Compositor::Cage, {1280, 720}, "wayland-scaled", false},
    {"WestonHeadless", Compositor::WestonHeadless, {640, 480}, "", false, false},
    // Scale 2 where the compositor offers it: the frame at the output's own
    // device pixels.
    {"SwayScale2", Compositor::Sway, {640, 480, 2}, "wayland", false},
    {"KWinNestedScale2", Compositor::KWinNested, {640, 480, 2}, "wayland-xrgb8888", false},
    {"WestonX11Scale2", Compositor::WestonX11, {640, 480, 2}, "wayland", true},
    {"MutterNestedScale2", Compositor::MutterNested, {640, 480, 2}, "wayland", true},
};

enum class Case {
    Shows,              // presenter, frames, full screen, the frame on screen; SIGTERM ends it with 0
    KeyEnds,            // a key ends it with 0
    SecondStartLeaves,  // a second start ends with 0, the first runs on
    CompositorKilled,   // the compositor killed: it ends with 1 and one line
    RefusedWithoutSeat, // no seat: it ends with 1 and says why once, with or without zenity
};

const char* CaseName(Case c) {
    switch (c) {
    case Case::Shows:
        return "ShowsTheFrameFullScreen";
    case Case::KeyEnds:
        return "AKeyEndsIt";
    case Case::SecondStartLeaves:
        return "ASecondStartLeaves";
    case Case::CompositorKilled:
        return "TheCompositorKilledEndsIt";
    case Case::RefusedWithoutSeat:
        return "WithoutASeatItEndsWithTheReason";
    }
    return "?";
}

struct Row {
    Desktop desktop;
    Case what;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.desktop.name << ", " << CaseName(row.what); }

// The cases each desktop can show: keys where it has a keyboard; the
// running program's cases where the test can see it run (a screenshot or
// the compositor's word); a scale-2 desktop only shows the frame.
std::vector<Row> Table() {
    std::vector<Row> rows;
    for (const Desktop& d : kDesktops) {
        const CompositorServer probe(d.compositor);
        const bool seen = probe.CanScreenshot() || probe.CanTellFullScreen();
        if (!d.hasSeat) {
            rows.push_back({d, Case::RefusedWithoutSeat});
            continue;
        }
        rows.push_back({d, Case::Shows});
        if (d.shape.scale != 1 || !seen) continue;
        if (probe.CanType()) rows.push_back({d, Case::KeyEnds});
        rows.push_back({d, Case::SecondStartLeaves});
        rows.push_back({d, Case::CompositorKilled});
    }
    return rows;
}

int Channel(uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

// 0xRRGGBB of an RGB565 word, its channels widened by repeating their top
// bits.
uint32_t Rgb(WORD p) {
    const uint32_t r = p >> 11, g = p >> 5 & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

struct Seen {
    std::string number; // the read-out, read off the output
    int wrong = -1;     // frame pixels unlike the program's frame
    std::string firstWrong;
};

// The output (in device pixels) against the program's frame, which fills
// it: each frame pixel is looked at in the middle of the output pixels it
// covers. A compositor converts the frame its own way (GL, or pixman), so a
// channel may be a few levels off. At scale 1 each pixel is the frame's own;
// scaled, the compositor's filter (nearest or linear) may blend a pixel with
// its neighbours, so there each channel lies between the lowest and highest
// of the frame pixels around it.
Seen CompareFilling(const testing_support::Screenshot& shot, int scale, const std::vector<BYTE>& em) {
    Seen seen;
    const int w = static_cast<int>(shot.width), h = static_cast<int>(shot.height);
    auto rgb = [&](int x, int y) {
        const uint32_t p = shot.Raw((2 * x + 1) * w / (2 * kFrameW), (2 * y + 1) * h / (2 * kFrameH));
        return testing_support::PixelToRgb(p, shot.redMask, shot.greenMask, shot.blueMask);
    };
    auto white = [&](int x, int y) {
        const uint32_t p = rgb(x, y);
        return Channel(p, 16) > 0x80 && Channel(p, 8) > 0x80;
    };
    seen.number = e2e::ReadNumber(white, em);
    if (seen.number.empty()) return seen;
    const std::vector<WORD> frame = e2e::ExpectedFrame(kPicture, em, true, std::stol(seen.number));
    constexpr int kLevels = 8;
    const int reach = scale == 1 ? 0 : 1;
    seen.wrong = 0;
    for (int y = 0; y < kFrameH; ++y) {
        for (int x = 0; x < kFrameW; ++x) {
            const uint32_t got = rgb(x, y);
            bool close = true;
            for (int shift : {0, 8, 16}) {
                int low = 255, high = 0;
                for (int fy = std::max(0, y - reach); fy <= std::min(kFrameH - 1, y + reach); ++fy)
                    for (int fx = std::max(0, x - reach); fx <= std::min(kFrameW - 1, x + reach); ++fx) {
                        const int c = Channel(Rgb(frame[size_t(fy) * kFrameW + fx]), shift);
                        low = std::min(low, c);
                        high = std::max(high, c);
                    }
                const int c = Channel(got, shift);
                close = close && c >= low - kLevels && c <= high + kLevels;
            }
            if (!close && seen.wrong++ == 0) {
                char text[120];
                std::snprintf(text, sizeof text, "frame pixel (%d, %d): %06x, not %06x", x, y, got,
                              Rgb(frame[size_t(y) * kFrameW + x]));
                seen.firstWrong = text;
            }
        }
    }
    return seen;
}

class CompositorTest : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(e2e::CopyProgramForDesktopUser(bin_));
        em_ = e2e::ReadFile(kBinDir + "/Em.T");
        ASSERT_EQ(em_.size(), 1152u);
        // SDL's message boxes on Wayland run zenity, which a desktop may have
        // or not (mutter's package brings it): the program meets a stand-in
        // that closes at once, or none at all (an empty PATH).
        ASSERT_EQ(chmod(standIn_.path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(nothing_.path().c_str(), 0755), 0);
        const std::string zenity = standIn_.Join("zenity");
        std::ofstream(zenity) << "#!/bin/sh\nexit 0\n";
        ASSERT_EQ(chmod(zenity.c_str(), 0755), 0);
    }

    std::unique_ptr<e2e::Program> Start(const CompositorServer& desktop, const std::vector<std::string>& arguments,
                                        bool zenity = true) {
        std::vector<std::string> env = desktop.ClientEnv();
        env.push_back("PATH=" + (zenity ? standIn_.path() + ":/usr/bin:/bin" : nothing_.path()));
        env.push_back("SDL_RENDER_VSYNC=0");
        const std::vector<std::string> program = e2e::DesktopProgramEnv(bin_);
        env.insert(env.end(), program.begin(), program.end());
        return std::make_unique<e2e::Program>(bin_.path(), "", env, "", arguments, "", desktop.AsDesktopUser());
    }

    // Waits until the desktop shows the program as far as it can tell: full
    // screen where the compositor says, the frame with a whole second's
    // read-out where a screenshot can be taken. False when the program ended
    // first (or at the hang guard); `seen` is the last look.
    bool WaitShown(const CompositorServer& desktop, e2e::Program& program, Seen* seen) {
        const int scale = GetParam().desktop.shape.scale;
        return WaitUntil([&] {
                   if (!program.Running()) return true;
                   if (desktop.CanTellFullScreen() && desktop.FullScreen(program.pid()) != std::optional<bool>(true))
                       return false;
                   if (!desktop.CanScreenshot()) return true;
                   // Where there is a pointer, it comes over the window,
                   // which hides it there (else the compositor draws its own
                   // where it last knew it).
                   desktop.MovePointer();
                   testing_support::Screenshot shot;
                   if (!desktop.Screenshot(&shot)) return false;
                   if (desktop.which() == Compositor::Cage) {
                       // The program's own scaler: the reference scaling, exactly.
                       const e2e::Comparison c =
                           e2e::CompareScaled(shot, e2e::Rect{0, 0, int(shot.width), int(shot.height)}, em_);
                       *seen = Seen{c.number, c.wrong, c.firstWrong};
                   } else {
                       *seen = CompareFilling(shot, scale, em_);
                   }
                   return !seen->number.empty() && std::stol(seen->number) > 1 && seen->wrong == 0;
               }) &&
               program.Running();
    }

    testing_support::TempFolder bin_{"compositor-bin"};
    testing_support::TempFolder standIn_{"zenity-stand-in"};
    testing_support::TempFolder nothing_{"empty-path"};
    std::vector<BYTE> em_;
};

// How often `what` appears in `text`.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// Exactly one line, ended.
bool OneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

TEST_P(CompositorTest, Runs) {
    const Desktop& d = GetParam().desktop;
    CompositorServer desktop(d.compositor);
    QUORVEL_NEED(desktop.Start(d.shape) ? std::string() : desktop.failure());
    const bool seen = desktop.CanScreenshot() || desktop.CanTellFullScreen();

    switch (GetParam().what) {
    case Case::Shows: {
        // Where nothing tells that it shows, a run of its own length.
        auto program = Start(
            desktop, seen ? std::vector<std::string>{"--json"} : std::vector<std::string>{"--seconds", "3", "--json"});
        if (seen) {
            Seen look;
            ASSERT_TRUE(WaitShown(desktop, *program, &look))
                << "read-out " << look.number << ", " << look.wrong << " pixels wrong, " << look.firstWrong << "\n"
                << program->ErrorOutput();
            ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
        }
        ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
        const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
        ASSERT_TRUE(json.is_object()) << program->ErrorOutput();
        EXPECT_EQ(json.value("presenter", ""), d.presenter);
        EXPECT_GT(json.value("frames", 0), 0);
        // Frames presented are a count where the compositor tells, and never
        // more than were composed; null where it does not.
        const nlohmann::json& presented = json["frames_presented"];
        if (d.tellsPresented) {
            ASSERT_TRUE(presented.is_number()) << json.dump();
            EXPECT_GT(presented.get<double>(), 0) << json.dump();
            EXPECT_LE(presented.get<double>(), json.value("frames", 0.0)) << json.dump();
        } else if (!presented.is_null()) {
            EXPECT_LE(presented.get<double>(), json.value("frames", 0.0)) << json.dump();
        }
        EXPECT_EQ(program->ErrorOutput(), "");
        break;
    }
    case Case::KeyEnds: {
        auto program = Start(desktop, {});
        Seen look;
        ASSERT_TRUE(WaitShown(desktop, *program, &look)) << program->ErrorOutput();
        ASSERT_TRUE(desktop.Type("a"));
        EXPECT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
        break;
    }
    case Case::SecondStartLeaves: {
        auto first = Start(desktop, {});
        Seen look;
        ASSERT_TRUE(WaitShown(desktop, *first, &look)) << first->ErrorOutput();
        auto second = Start(desktop, {"--seconds", "1"});
        EXPECT_EQ(second->WaitExit(kHangGuardMs), std::optional<int>(0)) << second->ErrorOutput();
        // Only a run prints its summary.
        EXPECT_EQ(second->Output(kHangGuardMs).find(" frames in "), std::string::npos);
        EXPECT_TRUE(first->Running()) << first->ErrorOutput();
        break;
    }
    case Case::CompositorKilled: {
        auto program = Start(desktop, {"--json"});
        Seen look;
        ASSERT_TRUE(WaitShown(desktop, *program, &look)) << program->ErrorOutput();
        desktop.Kill();
        ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(1)) << program->ErrorOutput();
        EXPECT_TRUE(OneLine(program->ErrorOutput())) << program->ErrorOutput();
        // The run so far is still given.
        const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
        ASSERT_TRUE(json.is_object());
        EXPECT_GT(json.value("frames", 0), 0);
        break;
    }
    case Case::RefusedWithoutSeat:
        for (bool zenity : {true, false}) {
            SCOPED_TRACE(zenity ? "zenity there" : "no zenity");
            auto program = Start(desktop, {"--seconds", "1", "--json"}, zenity);
            ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(1)) << program->ErrorOutput();
            // The reason once, then the program's own words on stderr (no
            // box: nobody could answer one on a compositor without a seat).
            const std::string said = program->ErrorOutput();
            EXPECT_EQ(Occurrences(said, "has no seat"), 1u) << said;
            EXPECT_NE(said.find("DirectDrawCreate FAILED"), std::string::npos) << said;
        }
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, CompositorTest, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<Row>& p) {
                             return std::string(p.param.desktop.name) + "_" + CaseName(p.param.what);
                         });

} // namespace
