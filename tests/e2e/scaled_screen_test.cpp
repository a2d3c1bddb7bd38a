// The real program on a screen larger than its frame, under a window
// manager: the frame scaled to fit, every screen pixel as the reference
// scaler makes it from the expected 16-bit frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
const std::string kPicture = QUORVEL_BACK_DIB;

using ScaledScreenTest = e2e::ProgramTest;

TEST_F(ScaledScreenTest, TheFrameFillsA1024x768ScreenUnderAWindowManagerPixelForPixel) {
    QUORVEL_NEED_PROGRAM("xwd");
    e2e::XServer x;
    QUORVEL_START_X(x, {1024, 768, 24, true});
    const std::vector<BYTE> em = e2e::ReadFile(kBinDir + "/Em.T");
    ASSERT_EQ(em.size(), 1152u);
    ASSERT_FALSE(e2e::PictureIn16Bits(kPicture, true).empty());
    auto program = Start(x);
    // Until the screen shows a whole frame as it should: the window manager
    // sizes the window some time after it appears.
    e2e::Comparison last;
    testing_support::WaitUntil(
        [&] {
            testing_support::Screenshot shot;
            if (!program->Running() || !x.FindWindowByClass("QV") || !shot.Take(x.Name())) return !program->Running();
            EXPECT_EQ(shot.width, 1024u);
            EXPECT_EQ(shot.height, 768u);
            if (shot.width != 1024u || shot.height != 768u) return true;
            last = e2e::CompareScaled(shot, e2e::Rect{0, 0, 1024, 768}, em);
            return last.wrong == 0;
        },
        testing_support::kHangGuardMs, 50);
    ASSERT_FALSE(last.number.empty()) << "no read-out on the screen; " << program->ErrorOutput();
    EXPECT_EQ(last.wrong, 0) << last.firstWrong << " (the read-out showed " << last.number << ")";
    std::printf("the read-out showed %s frames per second on a 1024x768x24 screen\n", last.number.c_str());
}

} // namespace
