// Every fault around a run ends it cleanly: closed or full output, a time
// limit that passes while a start-up box waits, an X server that stops or
// goes away. Each run ends by itself (within the hang guard, which would
// catch a run that waits for ever) with the exit code and output a script
// can rely on.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/e2e/program_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::kBinDir;
using testing_support::kHangGuardMs;

constexpr int kExitFailed = 1;

// Test lists name a case by its name, not its bytes.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class FaultEndingTest : public e2e::ProgramTest {
protected:
    std::unique_ptr<e2e::Program> StartWith(const e2e::XServer& x, const std::vector<std::string>& arguments,
                                            const std::string& redirection,
                                            const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtimeDir_, "SDL_RENDER_VSYNC=0"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return std::make_unique<e2e::Program>(kBinDir, x.Name(), env, "", arguments, redirection);
    }

    // Every file in the lock's folder, by name, that holds something.
    std::vector<std::string> FilesWithContent() const {
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(runtimeDir_))
            if (entry.is_regular_file() && entry.file_size() > 0) written.push_back(entry.path().filename());
        return written;
    }
};

// ---- Closed standard descriptors --------------------------------------------

// The asked-for direct path cannot serve a 24-bit screen: the program says
// so on stderr once its X connection is open, mid-start, and again when the
// run ends with no frame shown (exit 1) by its time limit, not by a hang.
struct ClosedCase {
    const char* name;
    const char* redirection;
};

class ClosedDescriptorsTest : public FaultEndingTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedDescriptorsTest, EndsByItsTimeLimitAndWritesIntoNothingElse) {
    e2e::XServer x;
    QUORVEL_START_X(x, {800, 600, 24});
    auto program = StartWith(x, {"--seconds", "1"}, GetParam().redirection, {"QUORVEL_PRESENTER=direct"});
    EXPECT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(kExitFailed)) << program->ErrorOutput();
    EXPECT_EQ(FilesWithContent(), std::vector<std::string>{}) << "written into the lock file";
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ClosedDescriptorsTest,
                         ::testing::Values(ClosedCase{"StdoutClosed", ">&-"},
                                           ClosedCase{"StderrClosedWithALineOnIt", "2>&-"},
                                           ClosedCase{"BothClosed", ">&- 2>&-"},
                                           ClosedCase{"AllThreeClosed", "<&- >&- 2>&-"}),
                         CaseName<ClosedCase>);

// ---- Output that cannot be written -------------------------------------------

struct FullCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* what;
};

class FullOutputTest : public FaultEndingTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullOutputTest, EndsWithOneAndOneLineThatSaysWhy) {
    const FullCase& c = GetParam();
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto program = StartWith(x, c.arguments, ">/dev/full");
    EXPECT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(kExitFailed)) << program->ErrorOutput();
    EXPECT_EQ(program->ErrorOutput(), std::string("quorvel: cannot write ") + c.what + ": No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(DevFull, FullOutputTest,
                         ::testing::Values(FullCase{"Summary", {"--seconds", "1"}, "the summary"},
                                           FullCase{"JsonSummary", {"--seconds", "1", "--json"}, "the summary"},
                                           FullCase{"Help", {"--help"}, "the help"},
                                           FullCase{"Version", {"--version"}, "the version"}),
                         CaseName<FullCase>);

// ---- A time limit passes while a start-up box waits --------------------------

struct BoxCase {
    const char* name;
    testing_support::ScreenShape screen;
    bool withoutFonts;   // the program alone in a folder, its fonts nowhere
    const char* message; // the box's, now on stderr
};

class TimeLimitInABoxTest : public FaultEndingTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(TimeLimitInABoxTest, TheBoxGoesAndTheProgramEndsWithOne) {
    const BoxCase& c = GetParam();
    e2e::XServer x;
    QUORVEL_START_X(x, c.screen);
    testing_support::TempFolder alone("alone");
    if (c.withoutFonts) fs::copy_file(kBinDir + "/quorvel", alone.Join("quorvel"));
    e2e::Program program(c.withoutFonts ? alone.path() : kBinDir, x.Name(), {"XDG_RUNTIME_DIR=" + runtimeDir_}, "",
                         {"--seconds", "2", "--json"});
    Window box = 0;
    testing_support::WaitUntil([&] { return (box = x.FindWindowByName("Error")) != 0 || !program.Running(); });
    EXPECT_NE(box, 0u) << "no box came up: " << program.ErrorOutput();
    // Nobody clicks it.
    EXPECT_EQ(program.WaitExit(kHangGuardMs), std::optional<int>(kExitFailed)) << program.ErrorOutput();
    EXPECT_NE(program.ErrorOutput().find(std::string("Error: ") + c.message + "\n"), std::string::npos)
        << program.ErrorOutput();
    EXPECT_EQ(program.Output(kHangGuardMs), "") << "a summary of a run that never was";
    EXPECT_TRUE(testing_support::WaitUntil([&] { return x.FindWindowByName("Error") == 0; }))
        << "the box outlived the program";
}

INSTANTIATE_TEST_SUITE_P(Boxes, TimeLimitInABoxTest,
                         ::testing::Values(BoxCase{"FontsMissing", {640, 480, 16}, true, "Error!! Cm not find!"},
                                           BoxCase{"IndexedScreen", {640, 480, 8}, false, "SetDisplayMode\tFAILED"}),
                         CaseName<BoxCase>);

// ---- The X server stops ------------------------------------------------------

struct StoppedCase {
    const char* name;
    double limitSeconds; // 0: ended by SIGTERM instead
};

class StoppedServerTest : public FaultEndingTest, public ::testing::WithParamInterface<StoppedCase> {};

// The end comes while the server is stopped, and the server stays stopped
// until the program has ended: a teardown that waited on it would never end.
// The run's length stops when the end is decided, not when the teardown's
// wait on the server (a second) gives up.
TEST_P(StoppedServerTest, TheRunEndsWhileTheServerStaysStopped) {
    const StoppedCase& c = GetParam();
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    const auto started = std::chrono::steady_clock::now();
    auto program =
        StartWith(x,
                  c.limitSeconds > 0 ? std::vector<std::string>{"--seconds", std::to_string(c.limitSeconds), "--json"}
                                     : std::vector<std::string>{"--json"},
                  "");
    ASSERT_TRUE(WaitForWindow(x, *program)) << program->ErrorOutput();
    x.StopServer();
    ASSERT_TRUE(program->Running()) << "ended before the server was stopped";
    double endBoundSeconds = c.limitSeconds;
    if (c.limitSeconds == 0) {
        // The sleep only lets the program meet the stopped server; nothing is timed by it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        endBoundSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
    }
    EXPECT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const std::string out = program->Output(kHangGuardMs);
    x.ContinueServer();
    const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << out;
    // Half the teardown's bound: what a length that counted the wait would pass.
    EXPECT_LT(json.value("seconds", 0.0), endBoundSeconds + 0.5) << out;
    if (c.limitSeconds > 0) {
        EXPECT_GE(json.value("seconds", 0.0), c.limitSeconds) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, StoppedServerTest,
                         ::testing::Values(StoppedCase{"Terminated", 0}, StoppedCase{"TimeLimit", 4}),
                         CaseName<StoppedCase>);

// ---- The X server goes away --------------------------------------------------

TEST_F(FaultEndingTest, ALostServerStillGetsTheRunsFiguresAndExitOne) {
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto program = StartWith(x, {"--json"}, "");
    ASSERT_TRUE(WaitForWindow(x, *program)) << program->ErrorOutput();
    x.KillServer();
    EXPECT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(kExitFailed)) << program->ErrorOutput();
    const std::string out = program->Output(kHangGuardMs);
    const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << out;
    EXPECT_GT(json.value("frames", 0), 0) << out;
    EXPECT_EQ(json.value("screen", ""), "640x480x16") << out;
    EXPECT_NE(program->ErrorOutput().find("quorvel: lost the X server of display " + x.Name() + "\n"),
              std::string::npos)
        << program->ErrorOutput();
}

// ---- GL fails with an X error -------------------------------------------------

// Without MIT-SHM the shared-memory back ends cannot serve; Mesa, kept from
// its driver, falls back to GLX contexts made by the server, which Xvfb
// refuses with BadValue. The renderer is asked for by hand: on a server
// without a GPU it would step aside on its own.
TEST_F(FaultEndingTest, AnXErrorWhileGlIsMadeLetsTheNextBackEndServe) {
    testing_support::ScreenShape shape{1024, 768, 24};
    shape.withoutSharedMemory = true;
    e2e::XServer x;
    QUORVEL_START_X(x, shape);
    std::vector<std::string> env{"QUORVEL_PRESENTER=renderer,sdl-surface", "SDL_RENDER_DRIVER=opengl",
                                 "LIBGL_DRIVERS_PATH=/nonexistent"};
#if QUORVEL_SANITIZED
    // Mesa keeps the context the server refused (1.6 kB) and then is
    // unloaded by SDL: the block has no frame left to name or suppress it
    // by. The other runs keep the leak check.
    env.insert(env.end(), {"ASAN_OPTIONS=halt_on_error=1:detect_leaks=0", "LSAN_OPTIONS=detect_leaks=0"});
#endif
    auto program = StartWith(x, {"--seconds", "1", "--json"}, "", env);
    EXPECT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const nlohmann::json json = nlohmann::json::parse(program->Output(kHangGuardMs), nullptr, false);
    ASSERT_TRUE(json.is_object()) << program->ErrorOutput();
    EXPECT_EQ(json.value("presenter", ""), "sdl-surface");
    EXPECT_GT(json.value("frames", 0), 0);
    EXPECT_NE(program->ErrorOutput().find("renderer: an X error while SDL made its renderer: BadValue"),
              std::string::npos)
        << program->ErrorOutput();
}

} // namespace
