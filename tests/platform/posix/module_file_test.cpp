// The executable's own path, as the program finds its installed files by it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/win32_api.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

namespace {

TEST(ModuleFileTest, StartedThroughALinkFromElsewhereItNamesTheRealFile) {
    const testing_support::TempFolder folder("module");
    // The link sits in a temporary folder, so the probe started through it must report its
    // resolved real path rather than the name it was started by.
    ASSERT_EQ(symlink(PLATFORM_PROBE, folder.Join("probe").c_str()), 0);
    std::string said;
    EXPECT_EQ(
        testing_support::RunCommand({folder.Join("probe"), "module-file"}, {}, testing_support::kHangGuardMs, &said),
        0);
    EXPECT_EQ(said, std::filesystem::canonical(PLATFORM_PROBE).string() + "\n");
}

TEST(ModuleFileTest, ABufferTooSmallGetsTheStartOfThePathTerminated) {
    char full[4096];
    const DWORD length = GetModuleFileNameA(nullptr, full, sizeof full);
    ASSERT_GT(length, 1u);
    ASSERT_EQ(full[0], '/');
    ASSERT_EQ(std::string(full).size(), length);
    // Each case gives the size passed, the expected return and whether the path is cut. A size
    // equal to the length is still cut because it leaves no room for the terminator; only length +
    // 1 returns the whole path, with length as the result.
    const struct {
        DWORD size, result;
        bool cut;
    } cases[] = {{1, 1, true}, {5, 5, true}, {length, length, true}, {length + 1, length, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // One spare '#' byte past the size shows any write beyond the buffer at buffer[c.size].
        std::string buffer(c.size + 1, '#');
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), c.size), c.result);
        const std::string expected = c.cut ? std::string(full, c.size - 1) : std::string(full);
        EXPECT_EQ(std::string(buffer.c_str()), expected);
        EXPECT_EQ(buffer[c.size], '#') << "written past the buffer";
        if (c.cut) {
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        }
    }
}

TEST(ModuleFileTest, OnlyTheProgramItselfIsAModule) {
    char path[64] = "unchanged";
    int other = 0;
    // The address of a local int is no module handle, so the call returns 0.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&other), path, sizeof path), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // The program's own handle is accepted like nullptr, even if 64 bytes cut the path.
    EXPECT_GT(GetModuleFileNameA(GetModuleHandleA(nullptr), path, sizeof path), 0u);
}

} // namespace
