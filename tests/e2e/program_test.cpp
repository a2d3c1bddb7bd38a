// The real program on a real X server: what a user sees and does.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>

#include "tests/e2e/program_fixture.h"
#include "tests/support/expected_frame.h"
#include "tests/support/read_out.h"

namespace {

using e2e::kBinDir;
const std::string kPicture = QUORVEL_BACK_DIB;

using ProgramTest = e2e::ProgramTest;

class ScreenTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenTest, ShowsThePictureUnderTheTintAndTheOutlinedReadoutWordForWord) {
    const int depth = GetParam();
    const bool rgb565 = depth == 16;
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, depth});
    auto program = Start(x);
    ASSERT_TRUE(WaitForWindow(x, *program)) << program->ErrorOutput();
    const std::vector<BYTE> em = e2e::ReadFile(kBinDir + "/Em.T");
    ASSERT_EQ(em.size(), 1152u);
    const WORD white = rgb565 ? 0xFFFF : 0x7FFF;
    // The first frame samples the rate at once and shows 1 (itself); the
    // screen to check is the first one with the rate of a whole second.
    std::vector<WORD> screen;
    std::string number;
    ASSERT_TRUE(testing_support::WaitUntil([&] {
        screen = x.Screenshot();
        number = screen.size() == 640u * 480u ? e2e::ReadNumber(screen, em, white) : "";
        return !number.empty() && std::stol(number) > 1;
    })) << "no frames-per-second value on the screen (last read: \""
        << number << "\")";

    // The expected frame, built independently from the carried picture, then
    // the read-out drawn with the program's own font file.
    const std::vector<WORD> expected = e2e::ExpectedFrame(kPicture, em, rgb565, std::stol(number));
    ASSERT_EQ(expected.size(), screen.size());

    int wrong = 0;
    for (size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] != expected[i] && ++wrong <= 5)
            ADD_FAILURE() << "pixel (" << i % 640 << ", " << i / 640 << "): " << std::hex << screen[i] << " instead of "
                          << expected[i];
    }
    EXPECT_EQ(wrong, 0) << "the frame showed " << number << " frames per second";
    std::printf("the read-out showed %s frames per second on a %d-bit screen\n", number.c_str(), depth);
}

std::string LayoutName(const ::testing::TestParamInfo<int>& depth) { return depth.param == 16 ? "RGB565" : "RGB555"; }

INSTANTIATE_TEST_SUITE_P(Depths, ScreenTest, ::testing::Values(16, 15), LayoutName);

// A key held down before the window appears (the Enter that started it from
// a terminal, a shortcut's keys) is no press made in it: neither SDL's press
// for it when the window takes the keyboard, nor its repeats, nor its
// release end the run, which lasts to its time limit. A key pressed in the
// window, with that one still held, ends it.
// Under a window manager, which gives the new window the keyboard (SDL alone
// takes it otherwise, and finds no key down then).
TEST_F(ProgramTest, AKeyHeldBeforeTheWindowAppearsDoesNotEndIt) {
    QUORVEL_NEED_PROGRAM("xdotool");
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16, true});
    ASSERT_EQ(Xdotool(x, {"keydown", "Return"}), 0);
    auto timed = Start(x, {"--seconds", "2", "--json"});
    ASSERT_TRUE(WaitForWindow(x, *timed)) << timed->ErrorOutput();
    ASSERT_EQ(Xdotool(x, {"keyup", "Return"}), 0);
    ASSERT_EQ(timed->WaitExit(testing_support::kHangGuardMs), std::optional<int>(0)) << timed->ErrorOutput();
    const std::string summary = timed->Output(testing_support::kHangGuardMs);
    const nlohmann::json json = nlohmann::json::parse(summary, nullptr, false);
    ASSERT_TRUE(json.is_object()) << summary;
    EXPECT_GE(json.value("seconds", 0.0), 2.0) << "ended before its time limit: " << summary;

    ASSERT_EQ(Xdotool(x, {"keydown", "Return"}), 0);
    auto program = Start(x);
    ASSERT_TRUE(WaitForWindow(x, *program)) << program->ErrorOutput();
    EXPECT_TRUE(program->Running());
    ASSERT_EQ(Xdotool(x, {"key", "a"}), 0);
    EXPECT_EQ(program->WaitExit(testing_support::kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    EXPECT_EQ(Xdotool(x, {"keyup", "Return"}), 0);
}

} // namespace
