// The message box's process, as SDL forks it: a close signal to the program
// ends it whether it is already running or only about to be forked, and the
// box's process itself ends on a close signal of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/box_process.h"
#include "platform/posix/close_signals.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kRanItsBody = 7;

// Forks as SDL does while the box is up; the child says it runs, then waits
// for signals. Its pid, or -1.
pid_t ForkBox() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        for (int i = 0; i < 600; ++i) sleep(1); // ended by a signal long before
        _exit(kRanItsBody);
    }
    close(ready[1]);
    char byte = 0;
    const bool running = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return running ? child : -1;
}

// The child's wait status once it has ended, or -1 at the hang guard.
int EndOf(pid_t child) {
    int status = -1;
    testing_support::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
    return status;
}

class BoxProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No window exists: while the box is up a signal is still a request.
        platform::InstallCloseSignals();
        platform::SetCloseTargetsExist(false);
        platform::BeginBoxWatch();
    }
    void TearDown() override {
        platform::EndBoxWatch();
        platform::TakeCloseSignal();
    }
};

TEST_F(BoxProcessTest, ACloseSignalToTheProgramEndsTheBoxAndWaitsForThePump) {
    const pid_t box = ForkBox();
    ASSERT_GT(box, 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    const int status = EndOf(box);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(platform::CloseRequested());
    EXPECT_TRUE(platform::TakeCloseSignal());
}

TEST_F(BoxProcessTest, ACloseSignalBeforeTheForkEndsTheBoxAsSoonAsItIsForked) {
    ASSERT_EQ(raise(SIGINT), 0);
    const pid_t box = fork();
    if (box == 0) _exit(kRanItsBody);
    ASSERT_GT(box, 0);
    const int status = EndOf(box);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the box's process ran on";
}

TEST_F(BoxProcessTest, TheBoxsOwnProcessEndsOnACloseSignalSentToIt) {
    const pid_t box = ForkBox();
    ASSERT_GT(box, 0);
    ASSERT_EQ(kill(box, SIGHUP), 0);
    const int status = EndOf(box);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    EXPECT_FALSE(platform::CloseRequested()) << "the program took the box's signal as its own";
}

} // namespace
