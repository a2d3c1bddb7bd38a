#include "tests/e2e/program_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {

Program::Program(const std::string& binDir, const std::string& display, const std::vector<std::string>& extraEnv,
                 const std::string& workDir, const std::vector<std::string>& arguments, const std::string& redirection,
                 const std::vector<std::string>& launcher) {
    errPath_ = errFolder_.Join("stderr");
    testing_support::ChildOptions options;
    // The machine's own DRM devices, if any, are masked: without a display
    // the program would take the console over.
    options.env = {"MESA_SHADER_CACHE_DISABLE=true", "QUORVEL_DRI_FOLDER=" + errFolder_.Join("no-dri")};
    if (display.empty())
        options.unset = {"DISPLAY"};
    else
        options.env.push_back("DISPLAY=" + display);
    options.env.insert(options.env.end(), extraEnv.begin(), extraEnv.end());
    options.directory = workDir.empty() ? binDir : workDir;
    options.errorFile = errPath_;
    options.ownGroup = true;
    std::vector<std::string> argv = launcher;
    argv.push_back(binDir + "/quorvel");
    // The shell becomes the program (same process) once it has redirected.
    if (!redirection.empty()) argv.insert(argv.end() - 1, {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirection});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    child_.Start(argv, options);
    // It reads nothing: an end of input at once, as from /dev/null.
    child_.CloseInput();
}

// The child ends with its whole group when it still runs; then its stderr
// goes with the folder.
Program::~Program() = default;

std::optional<int> Program::WaitExit(int milliseconds) {
    if (!exitCode_) {
        const int status = child_.Wait(milliseconds);
        if (status >= 0) exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exitCode_;
}

bool Program::Running() { return !WaitExit(0); }

void Program::Kill() {
    child_.Kill(SIGKILL);
    WaitExit(5000);
}

std::string Program::ErrorOutput() const {
    std::ifstream in(errPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Program::Output(int waitMs) { return child_.ReadAll(waitMs); }

} // namespace e2e
