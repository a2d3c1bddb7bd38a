// The run's rates from the times its frames were shown: every case run from
// two origins, tick 0 and just before the 32-bit tick count wraps, which must
// give the same figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/run/frame_rates.h"

namespace {

using platform::run::FrameCounts;
using platform::run::PerSecondRates;

// `frames` frames shown at `atMs` into the run.
struct Burst {
    uint32_t atMs;
    uint32_t frames;
};

struct RatesCase {
    const char* name;
    std::vector<Burst> bursts;
    uint32_t endMs;
    uint64_t frames;
    double seconds;
    std::optional<double> mean;
    std::optional<PerSecondRates> perSecond;
    std::vector<uint32_t> wholeSeconds;
};

const RatesCase kCases[] = {
    {"NothingAtAll", {}, 0, 0, 0.0, std::nullopt, std::nullopt, {}},
    {"NoFrames", {}, 3500, 0, 3.5, 0.0, PerSecondRates{0, 0, 0}, {0, 0, 0}},
    {"OneSecond", {{0, 1}, {500, 998}, {999, 1}}, 1000, 1000, 1.0, 1000.0, std::nullopt, {1000}},
    // Under two whole seconds only the warm-up second is whole.
    {"OneAndAHalfSeconds", {{0, 100}, {1200, 50}}, 1999, 150, 1.999, 150 / 1.999, std::nullopt, {100}},
    // The first second is warm-up and the half second at the end is not
    // whole: both count in the mean only.
    {"UnevenSeconds",
     {{0, 10}, {1000, 100}, {2500, 300}, {3999, 200}, {4000, 7}},
     4500,
     617,
     4.5,
     617 / 4.5,
     PerSecondRates{100, 200, 300},
     {10, 100, 300, 200}},
    // An even number of rated seconds: the median lies between the middle two.
    {"EvenSeconds",
     {{0, 1}, {1000, 100}, {2000, 301}},
     3000,
     402,
     3.0,
     134.0,
     PerSecondRates{100, 200.5, 301},
     {1, 100, 301}},
    // A second boundary belongs to the second it starts.
    {"OnTheBoundaries",
     {{999, 5}, {1000, 7}, {1999, 1}, {2000, 9}},
     3000,
     22,
     3.0,
     22 / 3.0,
     PerSecondRates{8, 8.5, 9},
     {5, 8, 9}},
    // Seconds with nothing shown (the window hidden), inside the run and
    // after its last frame, count as 0 frames.
    {"HiddenSeconds",
     {{0, 50}, {1500, 60}, {3200, 70}},
     5000,
     180,
     5.0,
     36.0,
     PerSecondRates{0, 30, 70},
     {50, 60, 0, 70, 0}},
};

// Test lists name a case by its name, not its bytes.
void PrintTo(const RatesCase& c, std::ostream* os) { *os << c.name; }

class FrameRatesTest : public ::testing::TestWithParam<std::tuple<RatesCase, uint32_t>> {};

TEST_P(FrameRatesTest, GivesTheRunsFigures) {
    const auto& [c, origin] = GetParam();
    FrameCounts counts = platform::run::StartCounting(origin);
    for (const Burst& burst : c.bursts)
        for (uint32_t i = 0; i < burst.frames; ++i) platform::run::CountFrame(counts, origin + burst.atMs);
    platform::run::AdvanceTo(counts, origin + c.endMs);

    const platform::run::FrameRates rates = platform::run::RatesOf(counts);
    EXPECT_EQ(rates.frames, c.frames);
    EXPECT_DOUBLE_EQ(rates.seconds, c.seconds);
    ASSERT_EQ(rates.mean.has_value(), c.mean.has_value());
    if (c.mean) {
        EXPECT_DOUBLE_EQ(*rates.mean, *c.mean);
    }
    ASSERT_EQ(rates.perSecond.has_value(), c.perSecond.has_value());
    if (c.perSecond) {
        EXPECT_EQ(rates.perSecond->min, c.perSecond->min);
        EXPECT_DOUBLE_EQ(rates.perSecond->median, c.perSecond->median);
        EXPECT_EQ(rates.perSecond->max, c.perSecond->max);
    }
    EXPECT_EQ(rates.wholeSeconds, c.wholeSeconds);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<RatesCase, uint32_t>>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == 0 ? "" : "AcrossTheWrap");
}

// 1.5 s before the tick count wraps: every case with more than a second
// crosses it.
constexpr uint32_t kBeforeWrap = 0xFFFFFFFFu - 1499;

INSTANTIATE_TEST_SUITE_P(Cases, FrameRatesTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(0u, kBeforeWrap)), CaseName);

TEST(FrameRatesClock, OutlastsTheTickCount) {
    // Three steps of half the tick count's range: the run's clock passes
    // 2^32 ms where the tick count has wrapped.
    FrameCounts counts = platform::run::StartCounting(7);
    for (int step = 1; step <= 3; ++step) platform::run::AdvanceTo(counts, 7 + step * 0x80000000u);
    EXPECT_EQ(counts.elapsedMs, 3 * 0x80000000ull);
}

} // namespace
