/*
 * Prepares the program for a run on another user's Wayland desktop: copies it and its fonts into a
 * folder that user can enter, and builds the environment a sanitized build needs. The sanitizer
 * runtime's path is found among the shared objects this test process has loaded and put first in
 * LD_PRELOAD. CopyProgramForDesktopUser must run before DesktopProgramEnv is used, since the
 * environment names the suppressions file the copy places in that folder.
 */
#include "tests/e2e/sanitized_wayland.h"

#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace e2e {

namespace {

// The path of the AddressSanitizer runtime this test program runs with (the
// program is built with the same).
std::string SanitizerRuntime() {
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            // The last matching object wins; the path stays empty when no libasan is loaded, and
            // returning 0 keeps the walk going.
            if (name.find("/libasan.so") != std::string::npos) *static_cast<std::string*>(found) = name;
            return 0;
        },
        &path);
    return path;
}

} // namespace

std::vector<std::string> SanitizedWaylandEnv(const std::string& suppressions) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Any options this test run already has are kept, with the full-stack unwind appended after
    // them.
    return {std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":fast_unwind_on_malloc=0",
            "LSAN_OPTIONS=suppressions=" + suppressions + ":print_suppressions=0",
            "LD_PRELOAD=" + SanitizerRuntime() + ":libEGL_mesa.so.0"};
}

void CopyProgramForDesktopUser(const testing_support::TempFolder& folder) {
    const std::string bin = QUORVEL_BIN_DIR;
    ASSERT_TRUE(std::filesystem::exists(bin + "/quorvel"));
    // 0755 lets the other user enter the folder and read the copies.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    for (const char* file : {"quorvel", "Em.T", "Cm.T"})
        std::filesystem::copy_file(bin + "/" + file, folder.Join(file));
    if (QUORVEL_SANITIZED) std::filesystem::copy_file(QUORVEL_LSAN_WAYLAND, folder.Join("lsan.supp"));
}

std::vector<std::string> DesktopProgramEnv(const testing_support::TempFolder& folder) {
    if (!QUORVEL_SANITIZED) return {};
    return SanitizedWaylandEnv(folder.Join("lsan.supp"));
}

} // namespace e2e
