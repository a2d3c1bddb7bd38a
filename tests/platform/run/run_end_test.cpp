// What bounds a wait in the layer: a call made at a set time on a thread of
// its own unless called off, and a wait on the X server's descriptor that a
// close request cuts short.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>

#include "platform/posix/close_signals.h"
#include "platform/posix/deadline_thread.h"
#include "platform/run/run_end.h"
#include "tests/support/wait_until.h"

namespace {

using platform::DeadlineThread;
using platform::run::Waited;
using Clock = DeadlineThread::Clock;

// Far enough that no test run reaches it: only calling off can end it.
constexpr auto kNever = std::chrono::hours(1);

TEST(DeadlineThread, APassedDeadlineCallsAtOnceAndACalledOffOneNever) {
    std::promise<void> called;
    DeadlineThread passed;
    passed.Set(Clock::now() - std::chrono::seconds(1), [&] { called.set_value(); });
    EXPECT_EQ(called.get_future().wait_for(std::chrono::milliseconds(testing_support::kHangGuardMs)),
              std::future_status::ready);

    std::atomic<int> calls{0};
    {
        DeadlineThread later;
        later.Set(Clock::now() + kNever, [&] { ++calls; });
        later.CallOff();
        later.CallOff(); // twice is harmless
    }
    // Set again, the first deadline is called off: only the second calls.
    std::promise<int> which;
    DeadlineThread replaced;
    replaced.Set(Clock::now() + kNever, [&] { which.set_value(1); });
    replaced.Set(Clock::now(), [&] { which.set_value(2); });
    auto result = which.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::milliseconds(testing_support::kHangGuardMs)), std::future_status::ready);
    EXPECT_EQ(result.get(), 2);
    EXPECT_EQ(calls.load(), 0);
}

// A pipe stands for the server's connection.
struct WaitCase {
    const char* name;
    bool written;        // something to read
    bool writerClosed;   // the other end hung up
    bool closeRequested; // a close signal was caught
    Waited expected;
};

class WaitOnServerTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitOnServerTest, TellsWhyTheWaitEnded) {
    const WaitCase& c = GetParam();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    if (c.written) {
        ASSERT_EQ(write(ends[1], "x", 1), 1);
    }
    if (c.writerClosed) close(ends[1]);
    if (c.closeRequested) platform::RequestClose();
    // Without anything to end it, a wait of 0 ms times out at once; with a
    // close request a wait that would last for ever ends too.
    const int timeoutMs = c.closeRequested ? 3600 * 1000 : 0;
    EXPECT_EQ(platform::run::WaitOnServer(ends[0], timeoutMs), c.expected);
    platform::TakeCloseSignal();
    close(ends[0]);
    if (!c.writerClosed) close(ends[1]);
}

INSTANTIATE_TEST_SUITE_P(Ends, WaitOnServerTest,
                         ::testing::Values(WaitCase{"Readable", true, false, false, Waited::Readable},
                                           WaitCase{"Nothing", false, false, false, Waited::TimedOut},
                                           WaitCase{"HungUp", false, true, false, Waited::Broken},
                                           WaitCase{"CloseRequested", false, false, true, Waited::EndDue},
                                           WaitCase{"CloseRequestedWithInput", true, false, true, Waited::EndDue}),
                         [](const ::testing::TestParamInfo<WaitCase>& p) { return std::string(p.param.name); });

} // namespace
