#include "tests/e2e/sanitized_wayland.h"

#include <link.h>

#include <cstdlib>

namespace e2e {

namespace {

// The path of the AddressSanitizer runtime this test program runs with (the
// program is built with the same).
std::string SanitizerRuntime() {
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/libasan.so") != std::string::npos) *static_cast<std::string*>(found) = name;
            return 0;
        },
        &path);
    return path;
}

} // namespace

std::vector<std::string> SanitizedWaylandEnv(const std::string& suppressions) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":fast_unwind_on_malloc=0",
            "LSAN_OPTIONS=suppressions=" + suppressions + ":print_suppressions=0",
            "LD_PRELOAD=" + SanitizerRuntime() + ":libEGL_mesa.so.0"};
}

} // namespace e2e
