// What the program reports when a run ends: a timed run on its own, and the
// summary after every other way a run ends.
#include <gtest/gtest.h>
#include <regex.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>

#include "platform/simd_level.h"
#include "tests/e2e/program_fixture.h"
#include "tests/support/expected_frame.h"
#include "tests/support/read_out.h"

namespace {

using e2e::kBinDir;
using testing_support::kHangGuardMs;

// The whole text against a POSIX extended expression (libstdc++'s std::regex
// draws false maybe-uninitialised warnings from GCC 12 under the sanitizers).
bool MatchesWhole(const std::string& text, const std::string& pattern) {
    regex_t re;
    if (regcomp(&re, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        ADD_FAILURE() << "not an extended expression: " << pattern;
        return false;
    }
    const bool matched = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&re);
    return matched;
}

using SummaryTest = e2e::ProgramTest;

// The read-outs (rates of whole seconds) read off a 640x480x16 screen until
// the program ends.
std::vector<long> ReadOutsUntilTheEnd(const e2e::XServer& x, e2e::Program& program) {
    const std::vector<uint8_t> em = e2e::ReadFile(kBinDir + "/Em.T");
    std::vector<long> readOuts;
    testing_support::WaitUntil(
        [&] {
            if (!program.Running()) return true;
            const std::vector<uint16_t> screen = x.Screenshot();
            const std::string number = screen.size() == 640u * 480u ? e2e::ReadNumber(screen, em, 0xFFFF) : "";
            // The first frame shows 1 (itself) until a whole second has passed.
            if (!number.empty() && std::stol(number) > 1) readOuts.push_back(std::stol(number));
            return false;
        },
        kHangGuardMs, 200);
    return readOuts;
}

TEST_F(SummaryTest, ATimedRunEndsByItselfWithOneJsonObject) {
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto program = Start(x, {"--seconds", "3", "--json"});
    ASSERT_TRUE(WaitForWindow(x, *program)) << program->ErrorOutput();
    std::vector<long> readOuts = ReadOutsUntilTheEnd(x, *program);
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();

    const std::string out = program->Output(kHangGuardMs);
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    ASSERT_EQ(out.back(), '\n') << out;
    const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << out;
    std::set<std::string> keys;
    for (const auto& item : json.items()) keys.insert(item.key());
    EXPECT_EQ(keys, (std::set<std::string>{"frames", "seconds", "fps_mean", "fps_min", "fps_median", "fps_max",
                                           "per_second", "frame_time_us", "fps_low_1pct", "fps_low_0_1pct",
                                           "frames_presented", "presented_fps", "refresh_hz", "cpu_ms_per_frame",
                                           "screen", "layout", "presenter", "simd", "version"}))
        << out;
    // X11 says nothing of frames reaching the glass: nothing is guessed.
    for (const char* key : {"frames_presented", "presented_fps", "refresh_hz"})
        EXPECT_TRUE(json[key].is_null()) << key << ": " << out;

    const double frames = json.value("frames", 0.0), seconds = json.value("seconds", 0.0);
    EXPECT_GE(seconds, 3.0) << out;
    ASSERT_GT(frames, 0) << out;
    // To the hundredth it is given to.
    EXPECT_NEAR(json.value("fps_mean", 0.0), frames / seconds, 0.0051) << out;
    // Three seconds give at least two whole ones after the warm-up.
    ASSERT_TRUE(json["fps_min"].is_number() && json["fps_median"].is_number() && json["fps_max"].is_number()) << out;
    EXPECT_LE(json["fps_min"].get<double>(), json["fps_median"].get<double>()) << out;
    EXPECT_LE(json["fps_median"].get<double>(), json["fps_max"].get<double>()) << out;
    // One count per whole second, the warm-up first; the rated ones after it
    // give the least and the most.
    const auto perSecond = json.value("per_second", std::vector<double>{});
    ASSERT_EQ(perSecond.size(), size_t(seconds)) << out;
    EXPECT_LE(std::accumulate(perSecond.begin(), perSecond.end(), 0.0), frames) << out;
    EXPECT_EQ(*std::min_element(perSecond.begin() + 1, perSecond.end()), json["fps_min"].get<double>()) << out;
    EXPECT_EQ(*std::max_element(perSecond.begin() + 1, perSecond.end()), json["fps_max"].get<double>()) << out;
    EXPECT_GT(json.value("cpu_ms_per_frame", 0.0), 0.0) << out;
    // The frame times in order, and the 1% low the rate of the p99 frame (to
    // the hundredth it is given to), once there are enough frames for one.
    const nlohmann::json& times = json["frame_time_us"];
    ASSERT_TRUE(times.is_object()) << out;
    const double p50 = times.value("p50", 0.0), p99 = times.value("p99", 0.0);
    EXPECT_GT(p50, 0.0) << out;
    EXPECT_LE(p50, times.value("p90", 0.0)) << out;
    EXPECT_LE(times.value("p90", 0.0), p99) << out;
    EXPECT_LE(p99, times.value("p99_9", 0.0)) << out;
    EXPECT_LE(times.value("p99_9", 0.0), times.value("max", 0.0)) << out;
    EXPECT_LE(times.value("max", 0.0), seconds * 1e6) << out;
    if (frames > 1000) {
        ASSERT_TRUE(json["fps_low_1pct"].is_number()) << out;
        EXPECT_NEAR(json["fps_low_1pct"].get<double>(), 1e6 / p99, 0.0051) << out;
    } else {
        EXPECT_TRUE(json["fps_low_1pct"].is_null()) << out;
    }
    EXPECT_EQ(json.value("screen", ""), "640x480x16");
    EXPECT_EQ(json.value("layout", ""), "RGB565");
    EXPECT_NE(json.value("presenter", "none"), "none") << out;
    EXPECT_EQ(json.value("version", ""), QUORVEL_VERSION);

    // The screen's read-out is the count of the second before, on the
    // program's own once-a-second timer, which starts at its first frame as
    // the run's seconds do (a few milliseconds apart). Shown during the
    // third second, the second one's count is either the least or the most
    // of the two whole seconds that the summary rates: the same frames
    // counted by two clocks.
    ASSERT_FALSE(readOuts.empty()) << "no read-out of a whole second on the screen";
    const double least = json["fps_min"].get<double>(), most = json["fps_max"].get<double>();
    const bool agree = std::any_of(readOuts.begin(), readOuts.end(), [&](long readOut) {
        return std::abs(readOut - least) <= readOut / 10.0 || std::abs(readOut - most) <= readOut / 10.0;
    });
    std::string seen;
    for (long readOut : readOuts) seen += std::to_string(readOut) + " ";
    EXPECT_TRUE(agree) << "read-outs: " << seen << "; the summary: " << out;
    std::printf("read-outs: %s; the summary: %s", seen.c_str(), out.c_str());
}

// Every other way a run ends, each through its own path in the program: a
// key returns from the message loop at once, the others destroy the window
// first.
enum class Ending { KeyBeforeTheTimeIsUp, CloseFromTheWindowManager, Terminated };

const char* NameOf(Ending ending) {
    switch (ending) {
    case Ending::KeyBeforeTheTimeIsUp:
        return "KeyBeforeTheTimeIsUp";
    case Ending::CloseFromTheWindowManager:
        return "CloseFromTheWindowManager";
    case Ending::Terminated:
        return "Terminated";
    }
    return "";
}

// Test lists name a case by its name, not its bytes.
void PrintTo(Ending ending, std::ostream* os) { *os << NameOf(ending); }

class EndingTest : public e2e::ProgramTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsWithZeroAndOneSummaryLine) {
    const Ending ending = GetParam();
    if (ending == Ending::KeyBeforeTheTimeIsUp) QUORVEL_NEED_PROGRAM("xdotool");
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto program = Start(x, ending == Ending::KeyBeforeTheTimeIsUp ? std::vector<std::string>{"--seconds", "600"}
                                                                   : std::vector<std::string>{});
    ASSERT_TRUE(WaitForWindow(x, *program)) << program->ErrorOutput();
    const Window window = x.FindWindowByClass("QV");
    switch (ending) {
    case Ending::KeyBeforeTheTimeIsUp:
        ASSERT_EQ(Xdotool(x, {"key", "a"}), 0);
        break;
    case Ending::CloseFromTheWindowManager:
        x.RequestClose(window);
        break;
    case Ending::Terminated: {
        const int pid = x.ProcessOf(window);
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        break;
    }
    }
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const std::string out = program->Output(kHangGuardMs);
    // Per-second rates only when it ran past its warm-up second, the 1% low
    // only from 1,000 frame times on.
    EXPECT_TRUE(MatchesWhole(out,
                             "quorvel: [0-9]+ frames? in [0-9]+\\.[0-9]{2} s: [0-9]+ fps "
                             "\\((per second min [0-9]+, median [0-9]+, max [0-9]+|too short for per-second rates)\\), "
                             "(1% low [0-9]+ fps, )?[0-9]+\\.[0-9]{3} ms CPU per frame; 640x480x16 RGB565, [a-z-]+\n"))
        << out;
}

std::string EndingName(const ::testing::TestParamInfo<Ending>& info) { return NameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(Endings, EndingTest,
                         ::testing::Values(Ending::KeyBeforeTheTimeIsUp, Ending::CloseFromTheWindowManager,
                                           Ending::Terminated),
                         EndingName);

// QUORVEL_PRESENTER reaches the program's presenter (which back ends a list
// means is the presenter's own test): a name that is no back end is said and
// passed over, and the summary names the one that showed the frames, here
// not the one the screen would get by default (direct).
TEST_F(SummaryTest, TheSummaryNamesTheBackEndThePresenterListAskedFor) {
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    e2e::Program program(kBinDir, x.Name(),
                         {"XDG_RUNTIME_DIR=" + runtimeDir_, "QUORVEL_PRESENTER=nothing,scaled,direct"}, "",
                         {"--seconds", "1", "--json"});
    ASSERT_EQ(program.WaitExit(kHangGuardMs), std::optional<int>(0)) << program.ErrorOutput();
    const std::string out = program.Output(kHangGuardMs);
    const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << out;
    EXPECT_EQ(json.value("presenter", ""), "scaled") << out;
    EXPECT_GT(json.value("frames", 0.0), 0.0) << out;
    // That one line, and nothing else.
    const std::string errors = program.ErrorOutput();
    EXPECT_EQ(errors.rfind("quorvel: QUORVEL_PRESENTER names \"nothing\", which is no presenter back end (", 0), 0u)
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// QUORVEL_SIMD caps the pixel loops' level (a level this processor lacks
// gives the widest it has), and the summary names the level used; a value
// that names no level is said and ignored.
TEST_F(SummaryTest, TheSimdCapIsTheLevelUsedAtMost) {
    using platform::SimdLevel;
    struct Case {
        const char* asked;
        SimdLevel cap;
        const char* said; // a line on stderr, or "" for none
    };
    const Case cases[] = {
        {"plain", SimdLevel::Plain, ""},
        {"sse2", SimdLevel::Sse2, ""},
        {"avx1024", SimdLevel::Avx512, "QUORVEL_SIMD=avx1024 names no level (plain, sse2, avx2, avx512): ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        e2e::XServer x;
        QUORVEL_START_X(x, {640, 480, 16});
        e2e::Program program(
            kBinDir, x.Name(),
            {"XDG_RUNTIME_DIR=" + runtimeDir_, "QUORVEL_PRESENTER=memory", std::string("QUORVEL_SIMD=") + c.asked}, "",
            {"--seconds", "1", "--json"});
        ASSERT_EQ(program.WaitExit(kHangGuardMs), std::optional<int>(0)) << program.ErrorOutput();
        const std::string out = program.Output(kHangGuardMs);
        const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
        ASSERT_TRUE(json.is_object()) << out;
        EXPECT_EQ(json.value("simd", ""), platform::SimdLevelName(platform::WidestRunning(c.cap))) << out;
        const std::string errors = program.ErrorOutput();
        if (*c.said)
            EXPECT_EQ(errors, std::string("quorvel: ") + c.said + "\n");
        else
            EXPECT_EQ(errors, "");
    }
}

// A list with nothing for X11 in it could never show a frame: the start
// ends with 1 and one line, and there is no run to sum up.
TEST_F(SummaryTest, APresenterListWithNothingForX11EndsTheStart) {
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    e2e::Program program(kBinDir, x.Name(), {"XDG_RUNTIME_DIR=" + runtimeDir_, "QUORVEL_PRESENTER=wayland,bogus"}, "",
                         {"--json"});
    ASSERT_EQ(program.WaitExit(kHangGuardMs), std::optional<int>(1)) << program.ErrorOutput();
    EXPECT_EQ(program.ErrorOutput(),
              "quorvel: QUORVEL_PRESENTER=wayland,bogus names no back end that serves a window on X11 (wayland: "
              "Wayland only; bogus: no such back end); on X11 there are direct, scaled, renderer, sdl-surface, "
              "memory\n");
    EXPECT_EQ(program.Output(kHangGuardMs), "");
}

// The time limit is kept while the window rests minimised and shows nothing.
TEST_F(SummaryTest, ATimedRunEndsWhileMinimised) {
    QUORVEL_NEED_PROGRAM("xdotool");
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16, true});
    auto program = Start(x, {"--seconds", "2", "--json"});
    ASSERT_TRUE(WaitForWindow(x, *program)) << program->ErrorOutput();
    ASSERT_EQ(Xdotool(x, {"windowminimize", "--sync", std::to_string(x.FindWindowByClass("QV"))}), 0);
    ASSERT_EQ(program->WaitExit(kHangGuardMs), std::optional<int>(0)) << program->ErrorOutput();
    const std::string out = program->Output(kHangGuardMs);
    const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << out;
    EXPECT_GE(json.value("seconds", 0.0), 2.0) << out;
    std::printf("minimised: %s", out.c_str());
}

} // namespace
