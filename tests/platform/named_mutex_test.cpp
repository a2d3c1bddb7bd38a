// The named mutex as a lock between processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/win32_api.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

namespace {

using testing_support::ChildProcess;

constexpr int kWaitMs = testing_support::kHangGuardMs; // a hang guard, not a measure

// Each test gets its own lock folder, so runs never meet each other's locks.
class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(folder_.path(), "");
        // Overwrites any value already set, so every lock lands in this test's folder.
        setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
    // A probe process that takes the lock and reports what it saw.
    std::string ProbeLock(ChildProcess& probe, const char* name) {
        // The probe is a new process, so it is handed the folder through its own environment; it
        // prints GetLastError in decimal after its CreateMutexA.
        EXPECT_TRUE(probe.Start({PLATFORM_PROBE, "lock", name}, {"XDG_RUNTIME_DIR=" + folder_.path()}));
        std::string line;
        EXPECT_TRUE(probe.ReadLine(&line, kWaitMs));
        return line;
    }
    testing_support::TempFolder folder_{"lock"};
};

TEST_F(NamedMutexTest, FirstHolderGetsNoErrorAndEveryLaterOneAlreadyExists) {
    HANDLE first = CreateMutexA(nullptr, TRUE, "QV-first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Releasing ownership keeps the name: it exists while the process runs.
    EXPECT_TRUE(ReleaseMutex(first));
    // After the release this thread no longer owns the mutex, so a second release fails.
    EXPECT_FALSE(ReleaseMutex(first));

    HANDLE again = CreateMutexA(nullptr, TRUE, "QV-first");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    ChildProcess probe;
    // 183 is ERROR_ALREADY_EXISTS as the probe prints it, since this process still holds the name.
    EXPECT_EQ(ProbeLock(probe, "QV-first"), "183");

    // A different name in the same folder is still new.
    CreateMutexA(nullptr, TRUE, "QV-other-name");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST_F(NamedMutexTest, ForkedChildSeesTheName) {
    CreateMutexA(nullptr, TRUE, "QV-fork");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    const pid_t child = fork();
    // The child inherits the environment, so it looks in the same folder and must find the name
    // taken; its exit status carries the answer.
    if (child == 0) {
        CreateMutexA(nullptr, TRUE, "QV-fork");
        _exit(GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(NamedMutexTest, NameIsFreedWhenItsHolderIsKilled) {
    ChildProcess holder;
    // 0 is ERROR_SUCCESS: the probe is the first holder, and it keeps the lock while its stdin
    // stays open.
    ASSERT_EQ(ProbeLock(holder, "QV-killed"), "0");
    CreateMutexA(nullptr, TRUE, "QV-killed");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    // SIGKILL gives the holder no chance to clean up, yet the name must be free once the holder
    // has ended.
    holder.Kill(SIGKILL);
    ASSERT_NE(holder.Wait(kWaitMs), -1);
    CreateMutexA(nullptr, TRUE, "QV-killed");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST_F(NamedMutexTest, FolderFallsBackToTheTemporaryOne) {
    // Without XDG_RUNTIME_DIR the lock goes into TMPDIR, which points at the same test folder.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", folder_.path().c_str(), 1);
    CreateMutexA(nullptr, TRUE, "QV-tmp");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    ChildProcess probe;
    // The probe is given the same TMPDIR, so it must find the name already taken.
    EXPECT_TRUE(probe.Start({PLATFORM_PROBE, "lock", "QV-tmp"}, {"TMPDIR=" + folder_.path()}, {"XDG_RUNTIME_DIR"}));
    std::string line;
    EXPECT_TRUE(probe.ReadLine(&line, kWaitMs));
    EXPECT_EQ(line, "183");
    // Cleared here because TearDown only clears XDG_RUNTIME_DIR.
    unsetenv("TMPDIR");
}

} // namespace
