// The program as the tests start it on a Wayland desktop run by another
// user: a copy that user may read, and the environment a sanitized build of
// it needs there.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace e2e {

// The program and its fonts (with the Wayland suppressions, in a sanitized
// build) copied into `folder`, which is made readable to all: the build tree
// may sit under a home only its owner enters. Fails the test where it could
// not be done.
void CopyProgramForDesktopUser(const testing_support::TempFolder& folder);
// What a program copied there needs in its environment beyond the desktop's
// own: nothing, or in a sanitized build SanitizedWaylandEnv with its
// suppressions.
std::vector<std::string> DesktopProgramEnv(const testing_support::TempFolder& folder);

// ASAN_OPTIONS with full stacks (so the suppressions see the frames SDL's
// stripped library calls by name), LSAN_OPTIONS with the `suppressions`
// file, and Mesa's EGL loaded from the start (after the sanitizer's runtime,
// which must come first): SDL unloads EGL with its GL at the end, and a block
// Mesa keeps in its globals would then look lost in a module the check
// cannot name; loaded from the start, it stays reachable.
std::vector<std::string> SanitizedWaylandEnv(const std::string& suppressions);

} // namespace e2e
