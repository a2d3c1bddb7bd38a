/*
 * Runs cmake --install into the prefix folder that the header's members have already made,
 * capturing the output in the log.
 */
#include "tests/packaging/installed_tree.h"

#include "tests/support/child_process.h"

namespace testing_support {

int RunWithErrors(const std::vector<std::string>& argv, int waitMs, std::string* output) {
    std::vector<std::string> shell = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    shell.insert(shell.end(), argv.begin(), argv.end());
    return RunCommand(shell, {}, waitMs, output);
}

InstalledTree::InstalledTree() {
    // An empty prefix means no folder was made, so nothing is installed and installed_ stays
    // false.
    if (prefix_.empty()) {
        log_ = "no temporary folder";
        return;
    }
    installed_ =
        RunWithErrors({QUORVEL_CMAKE, "--install", QUORVEL_BUILD_DIR, "--prefix", prefix_}, 120000, &log_) == 0;
}

} // namespace testing_support
