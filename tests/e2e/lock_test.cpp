// The single-instance lock of the real program when the session has no
// runtime folder, as in a root shell: it keeps its lock in a private folder of
// its own and leaves nothing loose in the temporary folder; a folder that
// another user planted there is refused, and the program says so and runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "tests/e2e/program_fixture.h"

namespace {

namespace fs = std::filesystem;

class LockFolderTest : public e2e::ProgramTest {
protected:
    // The program with TMPDIR on the test's own folder and no runtime folder
    // (an empty value counts as none).
    std::unique_ptr<e2e::Program> StartWithoutRuntimeFolder(const e2e::XServer& x) {
        return std::make_unique<e2e::Program>(
            e2e::kBinDir, x.Name(),
            std::vector<std::string>{"XDG_RUNTIME_DIR=", "TMPDIR=" + tmp_, "SDL_RENDER_VSYNC=0"});
    }
    std::set<std::string> TmpEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmp_)) names.insert(entry.path().filename().string());
        return names;
    }

    testing_support::TempFolder tmpFolder_{"tmpdir"};
    const std::string tmp_ = tmpFolder_.path();
    const std::string own_ = "quorvel-" + std::to_string(geteuid());
};

TEST_F(LockFolderTest, LeavesNothingButItsPrivateFolderInTheTemporaryFolder) {
    ASSERT_NE(tmp_, "");
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto first = StartWithoutRuntimeFolder(x);
    ASSERT_TRUE(WaitForWindow(x, *first)) << first->ErrorOutput();
    // The guard works from there: a second start finds the first.
    auto second = StartWithoutRuntimeFolder(x);
    EXPECT_EQ(second->WaitExit(testing_support::kHangGuardMs), std::optional<int>(0)) << second->ErrorOutput();
    x.RequestClose(x.FindWindowByClass("QV"));
    EXPECT_EQ(first->WaitExit(testing_support::kHangGuardMs), std::optional<int>(0)) << first->ErrorOutput();

    EXPECT_EQ(TmpEntries(), std::set<std::string>{own_});
    struct stat st {};
    ASSERT_EQ(lstat((tmp_ + "/" + own_).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(first->ErrorOutput(), "");
}

TEST_F(LockFolderTest, AFolderPlantedByAnotherUserIsRefusedAndTheProgramSaysSoAndRuns) {
    ASSERT_NE(tmp_, "");
    const std::string planted = tmp_ + "/" + own_;
    ASSERT_EQ(mkdir(planted.c_str(), 0777), 0);
    ASSERT_EQ(chmod(planted.c_str(), 0777), 0);
    if (chown(planted.c_str(), 65534, 65534) != 0) QUORVEL_NEED("planting another user's folder needs root");
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto program = StartWithoutRuntimeFolder(x);
    ASSERT_TRUE(WaitForWindow(x, *program)) << program->ErrorOutput();
    EXPECT_NE(program->ErrorOutput().find("quorvel: no single-instance guard: " + planted + ": belongs to user 65534"),
              std::string::npos)
        << program->ErrorOutput();
    EXPECT_TRUE(fs::is_empty(planted));
}

} // namespace
