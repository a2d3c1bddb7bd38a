// The environment a sanitized build of the program needs on a Wayland
// compositor, for the tests that start it there.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// ASAN_OPTIONS with full stacks (so the suppressions see the frames SDL's
// stripped library calls by name), LSAN_OPTIONS with the `suppressions`
// file, and Mesa's EGL loaded from the start (after the sanitizer's runtime,
// which must come first): SDL unloads EGL with its GL at the end, and a block
// Mesa keeps in its globals would then look lost in a module the check
// cannot name; loaded from the start, it stays reachable.
std::vector<std::string> SanitizedWaylandEnv(const std::string& suppressions);

} // namespace e2e
