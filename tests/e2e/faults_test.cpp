// The program meets what users do to it: killing it, starting it twice at
// once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/e2e/program_fixture.h"
#include "tests/support/shared_memory.h"

namespace {

using testing_support::SegmentsMadeBy;

using FaultsTest = e2e::ProgramTest;

TEST_F(FaultsTest, AfterTheFirstInstanceIsKilledANewStartRunsAsTheFirst) {
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto first = Start(x);
    ASSERT_TRUE(WaitForWindow(x, *first)) << first->ErrorOutput();
    first->Kill();

    auto next = Start(x);
    EXPECT_TRUE(WaitForWindow(x, *next)) << next->ErrorOutput();
    EXPECT_TRUE(next->Running());
}

// A segment is marked for removal the moment the program has attached it:
// killed at any point, from start-up to full speed, it leaves none behind
// once the X server lets go of its own attachment.
TEST_F(FaultsTest, KilledAtAnyMomentItLeavesNoSharedMemoryBehind) {
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    // Staggered kill times; the sleeps only spread them, nothing is timed.
    for (int delayMs : {0, 20, 40, 80, 160, 400}) {
        SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
        auto program = Start(x);
        const int pid = program->pid();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        program->Kill();
        EXPECT_TRUE(testing_support::WaitUntil([&] { return SegmentsMadeBy(pid) == 0; }))
            << SegmentsMadeBy(pid) << " segments outlive the program";
    }
}

TEST_F(FaultsTest, TwoStartsAtTheSameMomentLeaveExactlyOneRunning) {
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto a = Start(x);
    auto b = Start(x);
    // One of them finds the other's lock and ends with 0; the other runs on
    // and shows its frames.
    std::optional<int> ended;
    ASSERT_TRUE(testing_support::WaitUntil([&] {
        ended = a->Running() ? b->WaitExit(0) : a->WaitExit(0);
        return ended.has_value();
    })) << "both still run";
    EXPECT_EQ(ended, std::optional<int>(0));
    e2e::Program& survivor = a->Running() ? *a : *b;
    EXPECT_TRUE(WaitForWindow(x, survivor)) << survivor.ErrorOutput();
    EXPECT_TRUE(a->Running() != b->Running()) << "the first start did not run on";
}

} // namespace
