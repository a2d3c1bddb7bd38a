// The fixture of the end-to-end tests: the built program, a lock folder of
// the test's own, and a wait for the program's window to show frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/program_process.h"
#include "tests/e2e/x_inspect.h"
#include "tests/support/child_process.h"
#include "tests/support/needs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

namespace e2e {

inline const std::string kBinDir = QUORVEL_BIN_DIR;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kBinDir + "/quorvel"));
        ASSERT_NE(runtimeDir_, "");
    }

    std::unique_ptr<Program> Start(const XServer& x, const std::vector<std::string>& arguments = {}) {
        return std::make_unique<Program>(
            kBinDir, x.Name(), std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtimeDir_, "SDL_RENDER_VSYNC=0"}, "",
            arguments);
    }
    // Waits until the program's window is up and showing frames; false when
    // the program ended first (or at the hang guard).
    static bool WaitForWindow(const XServer& x, Program& program) {
        bool shown = false;
        testing_support::WaitUntil([&] {
            shown = x.FindWindowByClass("QV") && x.CentreWord() > 0;
            return shown || !program.Running();
        });
        return shown;
    }

    // Runs xdotool with these arguments on the server; its exit code, or -1
    // when it did not end in time.
    static int Xdotool(const XServer& x, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return testing_support::RunCommand(arguments, {"DISPLAY=" + x.Name()}, testing_support::kHangGuardMs);
    }

    // The single-instance lock lives here, so that no other run of the
    // program counts as a first instance.
    testing_support::TempFolder runtimeFolder_{"run"};
    const std::string runtimeDir_ = runtimeFolder_.path();
};

} // namespace e2e
