// A start that the screen refuses (8 bits a pixel, indexed) shows why in a
// message box. Nobody may be there to press its button: a close signal still
// ends the program, with the exit code of a failed start, and takes the box
// and the process that shows it along. The box itself is readable there.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/x_inspect.h"
#include "tests/support/needs.h"
#include "tests/support/process_stat.h"
#include "tests/support/wait_until.h"

namespace {

using e2e::Rect;
using e2e::XServer;
using testing_support::WaitUntil;

const testing_support::ScreenShape kIndexedScreen{640, 480, 8, false};
constexpr int kExitCannotRun = 1;

// The state letter and parent of a process from /proc; false when it is gone.
bool ProcessStatus(int pid, char* state, int* parent) {
    const std::vector<std::string> fields = testing_support::ProcessStatFields(pid);
    if (fields.size() < 2) return false;
    *state = fields[0][0];
    *parent = std::atoi(fields[1].c_str());
    return true;
}

std::vector<int> ChildrenOf(int pid) {
    std::vector<int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (ProcessStatus(std::stoi(name), &state, &parent) && parent == pid) children.push_back(std::stoi(name));
    }
    return children;
}

// A process that ended but was not yet reaped runs no more.
bool Runs(int pid) {
    char state = 0;
    int parent = 0;
    return ProcessStatus(pid, &state, &parent) && state != 'Z' && state != 'X';
}

class RefusedStartTest : public e2e::ProgramTest {
protected:
    // Waits for the program's message box; 0 when the program ended first.
    static Window WaitForBox(const XServer& screen, e2e::Program& program) {
        Window box = 0;
        WaitUntil([&] { return (box = screen.FindWindowByName("Error")) != 0 || !program.Running(); });
        return box;
    }
};

// ---- Ended while the box is up ----------------------------------------------

struct Ending {
    const char* name;
    int signal;
    enum Target { kTheProgram, kItsGroup, kTheBoxsProcess } to;
};

void PrintTo(const Ending& ending, std::ostream* os) { *os << ending.name; }

class RefusedStartEndingTest : public RefusedStartTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RefusedStartEndingTest, EndsWithOneAndTakesItsBoxAlong) {
    XServer screen;
    QUORVEL_START_X(screen, kIndexedScreen);
    auto program = Start(screen);
    ASSERT_NE(WaitForBox(screen, *program), 0u) << program->ErrorOutput();
    const int pid = screen.ProcessOf(screen.FindWindowByClass("QV"));
    ASSERT_GT(pid, 0);
    // SDL shows the box from a process of its own.
    const std::vector<int> boxProcesses = ChildrenOf(pid);
    ASSERT_EQ(boxProcesses.size(), 1u);

    const Ending& ending = GetParam();
    const int target = ending.to == Ending::kTheProgram ? pid
                       : ending.to == Ending::kItsGroup ? -getpgid(pid)
                                                        : boxProcesses[0];
    ASSERT_EQ(kill(target, ending.signal), 0);
    // Nobody presses anything.
    EXPECT_EQ(program->WaitExit(testing_support::kHangGuardMs), std::optional<int>(kExitCannotRun))
        << program->ErrorOutput();
    EXPECT_TRUE(WaitUntil([&] { return screen.FindWindowByName("Error") == 0; })) << "the box outlived the program";
    EXPECT_FALSE(Runs(boxProcesses[0])) << "the box's process " << boxProcesses[0] << " runs on";
}

INSTANTIATE_TEST_SUITE_P(Signals, RefusedStartEndingTest,
                         ::testing::Values(Ending{"SigtermToTheProgram", SIGTERM, Ending::kTheProgram},
                                           Ending{"SigintToTheProgram", SIGINT, Ending::kTheProgram},
                                           Ending{"SighupToTheProgram", SIGHUP, Ending::kTheProgram},
                                           // Ctrl-C in a terminal: its whole foreground group
                                           Ending{"CtrlCInItsTerminal", SIGINT, Ending::kItsGroup},
                                           Ending{"SigtermToTheBoxsProcess", SIGTERM, Ending::kTheBoxsProcess}),
                         [](const ::testing::TestParamInfo<Ending>& p) { return std::string(p.param.name); });

// ---- The box's look ----------------------------------------------------------

int Luminance(uint32_t rgb) { return ((rgb >> 16 & 255) * 299 + (rgb >> 8 & 255) * 587 + (rgb & 255) * 114) / 1000; }

bool Contrasts(uint32_t a, uint32_t b) { return std::abs(Luminance(a) - Luminance(b)) >= 96; }

// What a reader sees of a box: the message's ink against the box's colour
// (the commonest), and the label's ink inside the button (the next
// commonest colour: its face), away from the button's frame.
struct BoxLook {
    int messageInk = 0;
    int labelInk = 0;
};

BoxLook LookOf(const std::vector<uint32_t>& pixels, int width) {
    std::map<uint32_t, int> count;
    for (uint32_t p : pixels) ++count[p];
    std::vector<std::pair<int, uint32_t>> byCount;
    for (const auto& [colour, n] : count) byCount.push_back({n, colour});
    std::sort(byCount.rbegin(), byCount.rend());
    BoxLook look;
    if (byCount.size() < 2) return look;
    const uint32_t background = byCount[0].second, face = byCount[1].second;
    const int height = static_cast<int>(pixels.size()) / width;
    Rect button{width, height, 0, 0}; // left, top, right, bottom while it is found
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[y * width + x] == face) {
                button.x = std::min(button.x, x);
                button.y = std::min(button.y, y);
                button.width = std::max(button.width, x);
                button.height = std::max(button.height, y);
            }
    constexpr int kFrame = 4; // the button's border and the default button's edge
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[y * width + x];
            const bool onButton = x >= button.x && x <= button.width && y >= button.y && y <= button.height;
            const bool insideFrame = x >= button.x + kFrame && x <= button.width - kFrame && y >= button.y + kFrame &&
                                     y <= button.height - kFrame;
            if (!onButton && Contrasts(p, background)) ++look.messageInk;
            if (insideFrame && Contrasts(p, face)) ++look.labelInk;
        }
    return look;
}

TEST_F(RefusedStartTest, ItsBoxIsReadableOnTheIndexedScreenWithALabelledButton) {
    XServer screen;
    QUORVEL_START_X(screen, kIndexedScreen);
    auto program = Start(screen);
    const Window box = WaitForBox(screen, *program);
    ASSERT_NE(box, 0u) << program->ErrorOutput();
    // The box draws itself once it is shown: wait for both kinds of ink.
    BoxLook look;
    WaitUntil([&] {
        const Rect where = screen.Placement(box);
        if (where.width <= 0) return false;
        look = LookOf(screen.Area(where), where.width);
        return look.messageInk > 20 && look.labelInk > 20;
    });
    EXPECT_GT(look.messageInk, 20) << "the message does not show against the box";
    EXPECT_GT(look.labelInk, 20) << "the button shows no label";
}

} // namespace
