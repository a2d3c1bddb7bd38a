// The summary a run prints: the line a person reads and the JSON a script
// parses, from the same figures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/run/run_summary.h"

namespace {

using platform::run::FrameTimes;
using platform::run::PerSecondRates;
using platform::run::Summary;

// A 3-second run of 48213 frames, 16071 fps on average. perSecond holds the min, median and max
// that both outputs print, and wholeSeconds lists each second in order. fps_median 16050 shows the
// median is taken as given, not worked from wholeSeconds, whose median would be 15903.
Summary ThreeSeconds() {
    Summary s;
    s.rates.frames = 48213;
    s.rates.seconds = 3.0;
    s.rates.mean = 48213 / 3.0;
    s.rates.perSecond = PerSecondRates{15590, 16050, 16720};
    s.rates.wholeSeconds = {15903, 16720, 15590};
    s.cpuMsPerFrame = 0.061;
    // The fields after the count are p50, p90, p99, p99.9 and max in microseconds, then the two
    // low rates as 1e6 over the p99 and p99.9 times. That gives 9803.92 and 546.29 fps.
    s.frameTimes = FrameTimes{48212, 61.03, 64.26, 102.0, 1830.52, 2404.25, 1e6 / 102.0, 1e6 / 1830.52};
    // true gives RGB565 on the line and in JSON, and false (as in Short) gives RGB555; the empty
    // list means no earlier screens.
    s.screen = {640, 480, 16, true, "direct", {}};
    s.simd = "avx2";
    s.version = "1.2.3";
    return s;
}

// A 1.25 s run with no per-second rates and no low rates. The line says it is too short, and JSON
// leaves those keys null while the frame times stay.
Summary Short() {
    Summary s = ThreeSeconds();
    s.rates = {1500, 1.25, 1200.0, std::nullopt};
    // Printed as 0.457 on the line, to three places, but kept as 0.4567 in JSON.
    s.cpuMsPerFrame = 0.4567;
    s.frameTimes = FrameTimes{999, 830.0, 850.0, 900.0, 910.0, 910.0, std::nullopt, std::nullopt};
    s.screen = {1920, 1080, 24, false, "scaled", {}};
    return s;
}

// No frames, no CPU time and empty frame times, so the line ends after the duration and goes
// straight to the screen.
Summary NoFrames() {
    Summary s = ThreeSeconds();
    s.rates = {0, 3.0, 0.0, PerSecondRates{0, 0, 0}, {0, 0, 0}};
    s.cpuMsPerFrame = std::nullopt;
    s.frameTimes = FrameTimes{};
    s.screen.presenter = "none";
    return s;
}

TEST(SummaryLine, SaysWhatTheRunMeasuredOnOneLine) {
    EXPECT_EQ(SummaryLine(ThreeSeconds()),
              "quorvel: 48213 frames in 3.00 s: 16071 fps (per second min 15590, median 16050, max 16720), "
              "1% low 9804 fps, 0.061 ms CPU per frame; 640x480x16 RGB565, direct");
    EXPECT_EQ(SummaryLine(Short()),
              "quorvel: 1500 frames in 1.25 s: 1200 fps (too short for per-second rates), "
              "0.457 ms CPU per frame; 1920x1080x24 RGB555, scaled");
    EXPECT_EQ(SummaryLine(NoFrames()), "quorvel: 0 frames in 3.00 s; 640x480x16 RGB565, none");
    Summary one = Short();
    one.rates.frames = 1;
    // A count of 1 takes the singular "frame". rfind at position 0 checks only the start of the
    // line.
    EXPECT_EQ(SummaryLine(one).rfind("quorvel: 1 frame in 1.25 s: ", 0), 0u) << SummaryLine(one);
}

TEST(SummaryJson, HasExactlyTheDocumentedKeys) {
    const auto json = nlohmann::json::parse(SummaryJson(ThreeSeconds()));
    std::set<std::string> keys;
    for (const auto& item : json.items()) keys.insert(item.key());
    EXPECT_EQ(keys, (std::set<std::string>{"frames", "seconds", "fps_mean", "fps_min", "fps_median", "fps_max",
                                           "per_second", "frame_time_us", "fps_low_1pct", "fps_low_0_1pct",
                                           "frames_presented", "presented_fps", "refresh_hz", "cpu_ms_per_frame",
                                           "screen", "layout", "presenter", "simd", "version"}));
    EXPECT_EQ(json["frames"], 48213);
    EXPECT_EQ(json["seconds"], 3.0);
    EXPECT_EQ(json["fps_mean"], 16071.0);
    EXPECT_EQ(json["fps_min"], 15590);
    EXPECT_EQ(json["fps_median"], 16050.0);
    EXPECT_EQ(json["fps_max"], 16720);
    EXPECT_EQ(json["per_second"], nlohmann::json({15903, 16720, 15590}));
    EXPECT_EQ(json["frame_time_us"],
              nlohmann::json({{"p50", 61.03}, {"p90", 64.26}, {"p99", 102.0}, {"p99_9", 1830.52}, {"max", 2404.25}}));
    // 1e6 / 102.0 is 9803.9215..., kept to two places in JSON and printed whole as 9804 on the
    // line.
    EXPECT_EQ(json["fps_low_1pct"], 9803.92);
    EXPECT_EQ(json["fps_low_0_1pct"], 546.29);
    EXPECT_EQ(json["cpu_ms_per_frame"], 0.061);
    // The window system never said which frames reached the glass.
    for (const char* key : {"frames_presented", "presented_fps", "refresh_hz"}) EXPECT_TRUE(json[key].is_null()) << key;
    EXPECT_EQ(json["screen"], "640x480x16");
    EXPECT_EQ(json["layout"], "RGB565");
    EXPECT_EQ(json["presenter"], "direct");
    EXPECT_EQ(json["simd"], "avx2");
    EXPECT_EQ(json["version"], "1.2.3");
}

// Frames that reached the glass appear only where the window system said
// which did (a KMS page-flip event); a refresh the system never told leaves
// the rate without its "at R Hz".
TEST(SummaryPresented, AppearsOnlyWhereTheWindowSystemSaidWhichFramesReachedTheGlass) {
    // One run's presented count and refresh rate, with what the line and the three JSON keys must
    // then say.
    struct Case {
        std::optional<uint64_t> presented;
        std::optional<double> refresh;
        const char* lineHas; // null: the line says nothing of it
        nlohmann::json presentedJson, fpsJson, refreshJson;
    };
    // A refresh alone reaches refresh_hz but not the line. 225 frames over 3 s give 75 fps, and
    // 74.99 Hz prints as 75. Zero presented frames still print, and leave out "at R Hz" when no
    // refresh was told.
    const Case cases[] = {
        {std::nullopt, std::nullopt, nullptr, nullptr, nullptr, nullptr},
        {std::nullopt, 60.0, nullptr, nullptr, nullptr, 60.0},
        {225, 74.99, ", 225 presented (75 fps at 75 Hz), 0.061 ms CPU", 225, 75.0, 74.99},
        {0, std::nullopt, ", 0 presented (0 fps), 0.061 ms CPU", 0, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        Summary s = ThreeSeconds();
        s.framesPresented = c.presented;
        s.refreshHz = c.refresh;
        const std::string line = SummaryLine(s);
        // Where no count was given, the word "presented" must not appear anywhere on the line.
        if (c.lineHas)
            EXPECT_NE(line.find(c.lineHas), std::string::npos) << line;
        else
            EXPECT_EQ(line.find("presented"), std::string::npos) << line;
        const auto json = nlohmann::json::parse(SummaryJson(s));
        EXPECT_EQ(json["frames_presented"], c.presentedJson) << line;
        EXPECT_EQ(json["presented_fps"], c.fpsJson) << line;
        EXPECT_EQ(json["refresh_hz"], c.refreshJson) << line;
    }
}

TEST(SummaryJson, RoundsToWhatAPersonReadsAndLeavesOutWhatARunIsTooShortFor) {
    Summary s = Short();
    // 1500 / 1.247 gives 1202.8869..., which JSON must round to 1202.89.
    s.rates.mean = 1500 / 1.247; // 1202.8869...
    const auto json = nlohmann::json::parse(SummaryJson(s));
    EXPECT_EQ(json["fps_mean"], 1202.89);
    // Unlike the line's 0.457, JSON keeps the CPU time as it was set.
    EXPECT_EQ(json["cpu_ms_per_frame"], 0.4567);
    EXPECT_EQ(json["layout"], "RGB555");
    for (const char* key : {"fps_min", "fps_median", "fps_max", "fps_low_1pct", "fps_low_0_1pct"})
        EXPECT_TRUE(json[key].is_null()) << key;
    EXPECT_EQ(json["frame_time_us"]["p99"], 900.0) << "times of too few frames for a low rate are still given";

    // With no frames, per_second still lists its zeros, while the CPU time and frame times become
    // null.
    const auto none = nlohmann::json::parse(SummaryJson(NoFrames()));
    EXPECT_EQ(none["frames"], 0);
    EXPECT_EQ(none["per_second"], nlohmann::json({0, 0, 0}));
    EXPECT_TRUE(none["cpu_ms_per_frame"].is_null());
    EXPECT_TRUE(none["frame_time_us"].is_null());
    // The printed text is the decimal itself, not a near neighbour.
    EXPECT_NE(SummaryJson(s).find("\"fps_mean\":1202.89,"), std::string::npos) << SummaryJson(s);
}

// A screen changed during the run (a new size from xrandr): each screen
// covered, in turn, in the line and in JSON alike.
TEST(SummaryScreen, NamesEachScreenOfAChangedScreenInTurn) {
    Summary changed = ThreeSeconds();
    // Earlier screens come oldest first and the current one last, joined by "then".
    changed.screen.earlier = {{800, 600, 16}, {1024, 768, 16}};
    const std::string named = "800x600x16 then 1024x768x16 then 640x480x16";
    const std::string line = SummaryLine(changed);
    // The screen part begins after the line's first "; ", and JSON's screen key holds the same
    // text without the layout and presenter.
    EXPECT_EQ(line.substr(line.find("; ") + 2), named + " RGB565, direct");
    EXPECT_EQ(nlohmann::json::parse(SummaryJson(changed)).value("screen", ""), named);
}

// Screens of a HiDPI output are named in device pixels, with their scale,
// each in turn.
TEST(SummaryScreen, NamesEachScaledScreenInDevicePixelsWithItsScale) {
    Summary changed = ThreeSeconds();
    changed.screen.width = 2048;
    changed.screen.height = 1536;
    changed.screen.depth = 24;
    changed.screen.scale = 2;
    // A scale is printed only for the screens that set one; the first earlier screen sets none and
    // shows none.
    changed.screen.earlier = {{1024, 768, 24}, {1920, 1080, 24, 3}};
    const std::string named = "1024x768x24 then 1920x1080x24 (scale 3) then 2048x1536x24 (scale 2)";
    const std::string line = SummaryLine(changed);
    EXPECT_EQ(line.substr(line.find("; ") + 2), named + " RGB565, direct");
    EXPECT_EQ(nlohmann::json::parse(SummaryJson(changed)).value("screen", ""), named);
}

} // namespace
