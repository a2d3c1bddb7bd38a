/*
 * Installs the build tree into a fresh temporary prefix for a test and deletes that prefix
 * afterwards. RunWithErrors, the helper it uses for the install, runs any command with its
 * standard error merged into the captured output.
 */
#include "tests/install/installed_tree.h"

#include <stdlib.h>

#include <filesystem>

#include "tests/support/child_process.h"

namespace testing_support {

int RunWithErrors(const std::vector<std::string>& argv, int waitMs, std::string* output) {
    std::vector<std::string> shell = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    shell.insert(shell.end(), argv.begin(), argv.end());
    return RunCommand(shell, {}, waitMs, output);
}

InstalledTree::InstalledTree() {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/quorvel-prefix-XXXXXX";
    if (!mkdtemp(pattern)) {
        log_ = "no temporary folder";
        return;
    }
    prefix_ = pattern;
    installed_ = RunWithErrors({QUORVEL_CMAKE, "--install", QUORVEL_BUILD_DIR, "--prefix", prefix_}, 120000, &log_) == 0;
}

InstalledTree::~InstalledTree() {
    std::error_code ec;
    if (!prefix_.empty()) std::filesystem::remove_all(prefix_, ec);
}

} // namespace testing_support
