// The real program as a child process, started in the folder that holds it
// and its font files (or in another working folder), with what it writes to
// stderr kept for the test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace e2e {

class Program {
public:
    // An empty `display` starts it with no DISPLAY at all; an empty
    // `workDir` starts it in `binDir`; `arguments` follow the program's name.
    // `redirection` is a shell's ("2>&-", ">/dev/full") applied as the
    // program starts; `launcher` comes before it (setpriv, to run it as
    // another user).
    Program(const std::string& binDir, const std::string& display, const std::vector<std::string>& extraEnv = {},
            const std::string& workDir = "", const std::vector<std::string>& arguments = {},
            const std::string& redirection = "", const std::vector<std::string>& launcher = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit code once the process has ended within the time (128 + the
    // signal when a signal ended it), else empty.
    std::optional<int> WaitExit(int milliseconds);
    bool Running();
    // Ends it at once, as kill -9 does.
    void Kill();
    int pid() const { return child_.pid(); }
    // Everything the program wrote to stderr so far (after it ended: all).
    std::string ErrorOutput() const;
    // What it wrote to stdout, read until it closes it (it ends) or the wait
    // is over.
    std::string Output(int waitMs);

private:
    testing_support::TempFolder errFolder_{"e2e"};
    std::string errPath_;
    testing_support::ChildProcess child_; // ends before its folder goes
    std::optional<int> exitCode_;
};

} // namespace e2e
