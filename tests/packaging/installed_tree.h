// The build tree installed with `cmake --install` into a temporary prefix of
// its own, removed again at the end: the installation a user gets.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace testing_support {

class InstalledTree {
public:
    InstalledTree();
    InstalledTree(const InstalledTree&) = delete;
    InstalledTree& operator=(const InstalledTree&) = delete;

    // True when the installation ran to its end; else Log() says why.
    bool Installed() const { return installed_; }
    const std::string& Log() const { return log_; }
    const std::string& Prefix() const { return prefix_; }
    // A path inside the prefix ("bin/quorvel").
    std::string At(const std::string& relative) const { return prefix_ + "/" + relative; }

private:
    TempFolder folder_{"prefix"};
    std::string prefix_ = folder_.path();
    std::string log_;
    bool installed_ = false;
};

// Runs a command with its standard error joined to its output; its exit code
// (-1 when it did not run or end within the wait), the output in *output.
int RunWithErrors(const std::vector<std::string>& argv, int waitMs, std::string* output);

} // namespace testing_support
