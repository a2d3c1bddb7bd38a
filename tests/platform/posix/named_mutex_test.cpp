// The named mutex as a lock between processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/desktop_session.h"
#include "platform/posix/second_start.h"
#include "platform/win32_api.h"
#include "tests/support/child_process.h"
#include "tests/support/needs.h"
#include "tests/support/stderr_capture.h"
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
        setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("TMPDIR");
    }
    // A probe process that takes the lock and reports what it saw.
    std::string ProbeLock(ChildProcess& probe, const char* name) {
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
    EXPECT_FALSE(ReleaseMutex(first));

    HANDLE again = CreateMutexA(nullptr, TRUE, "QV-first");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    ChildProcess probe;
    EXPECT_EQ(ProbeLock(probe, "QV-first"), "183");

    CreateMutexA(nullptr, TRUE, "QV-other-name");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST_F(NamedMutexTest, ForkedChildSeesTheName) {
    CreateMutexA(nullptr, TRUE, "QV-fork");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    const pid_t child = fork();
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
    ASSERT_EQ(ProbeLock(holder, "QV-killed"), "0");
    CreateMutexA(nullptr, TRUE, "QV-killed");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    holder.Kill(SIGKILL);
    ASSERT_NE(holder.Wait(kWaitMs), -1);
    CreateMutexA(nullptr, TRUE, "QV-killed");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

namespace fs = std::filesystem;

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Without a runtime folder the lock goes into a folder of the user's own
// inside the temporary one, made closed to everyone else and used again by
// every later start; nothing lands in the temporary folder itself.
TEST_F(NamedMutexTest, WithoutARuntimeFolderItMakesAPrivateOneInTheTemporaryFolder) {
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", folder_.path().c_str(), 1);
    CreateMutexA(nullptr, TRUE, "QV-tmp");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    const std::string own = "quorvel-" + std::to_string(geteuid());
    EXPECT_EQ(Entries(folder_.path()), std::set<std::string>{own});
    struct stat st {};
    ASSERT_EQ(lstat(folder_.Join(own).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(Entries(folder_.Join(own)), std::set<std::string>{"QV-tmp." + platform::DesktopSessionName() + ".lock"});

    ChildProcess probe;
    EXPECT_TRUE(probe.Start({PLATFORM_PROBE, "lock", "QV-tmp"}, {"TMPDIR=" + folder_.path()}, {"XDG_RUNTIME_DIR"}));
    std::string line;
    EXPECT_TRUE(probe.ReadLine(&line, kWaitMs));
    EXPECT_EQ(line, "183") << "the second holder used another folder";
}

// A folder that someone else could have planted or can look into is refused:
// the creation fails with one line on stderr that names it and says why, no
// lock file is made anywhere, and the name does not count as taken.
TEST_F(NamedMutexTest, AnUnsafeFolderIsRefusedAndSaysWhy) {
    const std::string own = "quorvel-" + std::to_string(geteuid());
    const struct {
        const char* what;
        bool runtime; // the folder is $XDG_RUNTIME_DIR itself, else TMPDIR's own
        std::function<std::string(const std::string& folder)> plant; // "" when it could not
        const char* said;
    } cases[] = {
        {"a link to a private folder", false,
         [this](const std::string& f) {
             const std::string target = folder_.Join("elsewhere");
             if (mkdir(target.c_str(), 0700) != 0 || symlink(target.c_str(), f.c_str()) != 0) return std::string();
             return target;
         },
         "is a symbolic link"},
        {"open to the group", false,
         [](const std::string& f) { return mkdir(f.c_str(), 0700) == 0 && chmod(f.c_str(), 0770) == 0 ? f : ""; },
         "mode 0770"},
        {"open to all (sticky)", false,
         [](const std::string& f) { return mkdir(f.c_str(), 0700) == 0 && chmod(f.c_str(), 01777) == 0 ? f : ""; },
         "mode 1777"},
        {"a file", false,
         [this](const std::string& f) { return folder_.Write(fs::path(f).filename(), {}).empty() ? "" : f; },
         "is not a folder"},
        {"a runtime folder readable by others", true,
         [](const std::string& f) { return mkdir(f.c_str(), 0700) == 0 && chmod(f.c_str(), 0755) == 0 ? f : ""; },
         "mode 0755"},
        {"another user's (last: it needs root)", false,
         [](const std::string& f) {
             if (mkdir(f.c_str(), 0700) != 0 || chown(f.c_str(), 65534, 65534) != 0) return std::string();
             return f;
         },
         "belongs to user 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_.Join(own));
        fs::remove_all(folder_.Join("elsewhere"));
        fs::remove_all(folder_.Join("runtime"));
        const std::string path = folder_.Join(c.runtime ? "runtime" : own);
        const std::string inside = c.plant(path);
        if (inside.empty() && errno == EPERM) QUORVEL_NEED("making another user's folder needs root");
        ASSERT_NE(inside, "") << std::strerror(errno);
        if (c.runtime) {
            setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
            setenv("TMPDIR", folder_.path().c_str(), 1);
        }

        testing_support::StderrCapture stderrCapture;
        const HANDLE mutex = CreateMutexA(nullptr, TRUE, "QV-unsafe");
        const DWORD error = GetLastError();
        const std::string said = stderrCapture.Text();
        EXPECT_EQ(mutex, nullptr);
        EXPECT_NE(error, ERROR_SUCCESS);
        EXPECT_NE(error, ERROR_ALREADY_EXISTS) << "a refused folder would end every start at once";
        EXPECT_NE(said.find("no single-instance guard: " + path + ": "), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        if (fs::is_directory(inside)) {
            EXPECT_TRUE(fs::is_empty(inside)) << "a lock file was made in " << inside;
        }
    }
}

// A runaway TMPDIR is not echoed whole: the line keeps the path's start and
// end and the reason, and stays one line.
TEST_F(NamedMutexTest, AHugeTemporaryFolderIsShortenedInTheMessage) {
    unsetenv("XDG_RUNTIME_DIR");
    const std::string huge = "/" + std::string(5000, 'x');
    setenv("TMPDIR", huge.c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "QV-huge"), nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(said.size(), 400u) << said.size() << " characters";
    EXPECT_NE(said.find("no single-instance guard: /xxxx"), std::string::npos) << said;
    EXPECT_NE(said.find("xxx...xxx"), std::string::npos) << said;
    EXPECT_NE(said.find("xxx/quorvel-" + std::to_string(geteuid()) + ": cannot be made: "), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A link planted in the private folder under the lock file's name is not
// followed: nothing is made or written where it points.
TEST_F(NamedMutexTest, APlantedLinkForTheLockFileIsNotFollowed) {
    testing_support::TempFolder other("target");
    ASSERT_NE(other.path(), "");
    const std::string lockFile = folder_.Join("QV-planted." + platform::DesktopSessionName() + ".lock");
    for (const bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists ? "to a file" : "to nowhere");
        const std::string target = other.Join(targetExists ? "exists" : "missing");
        if (targetExists) {
            ASSERT_NE(other.Write("exists", {'k', 'e', 'e', 'p'}), "");
        }
        fs::remove(lockFile);
        ASSERT_EQ(symlink(target.c_str(), lockFile.c_str()), 0);

        testing_support::StderrCapture stderrCapture;
        EXPECT_EQ(CreateMutexA(nullptr, TRUE, "QV-planted"), nullptr);
        EXPECT_NE(GetLastError(), ERROR_ALREADY_EXISTS);
        const std::string said = stderrCapture.Text();
        EXPECT_NE(said.find(lockFile + ": is a symbolic link"), std::string::npos) << said;
        EXPECT_EQ(fs::exists(target), targetExists);
        if (targetExists) {
            EXPECT_EQ(fs::file_size(target), 4u);
        }
    }
}

// A second start finds who holds the name (the kernel's list of locks, not
// a file the holder writes) and says it with what it asked of it, in one
// line. In a child of its own: the line is said as that process ends.
TEST_F(NamedMutexTest, ASecondStartNamesTheHolderAndWhatItAsked) {
    ChildProcess holder;
    ASSERT_EQ(ProbeLock(holder, "QV-held"), "0");
    const struct {
        std::vector<const char*> asked;
        std::string said;
    } cases[] = {
        {{}, "; it shows no window to ask anything of yet"},
        {{"to show its window", "to come forward", "to come forward"},
         "; asked it to show its window and to come forward"},
    };
    for (const auto& c : cases) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(out[0]);
            CreateMutexA(nullptr, TRUE, "QV-held");
            if (GetLastError() != ERROR_ALREADY_EXISTS) _exit(1);
            for (const char* what : c.asked) platform::NoteAskedOfInstance(what);
            const std::string line = platform::SecondStartLine();
            _exit(write(out[1], line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 1);
        }
        close(out[1]);
        std::string line;
        char buffer[256];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(line, "an instance runs already on this desktop (pid " + std::to_string(holder.pid()) + ")" + c.said);
    }
}

} // namespace
