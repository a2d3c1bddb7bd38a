// The frame-time distribution: its buckets against the times they hold, its
// percentiles against the exact ones of known samples, and what the summary
// takes from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/run/frame_times.h"

namespace {

using platform::run::FrameTimeHistogram;
using platform::run::FrameTimes;
using platform::run::FrameTimesOf;

constexpr uint64_t kUs = 1000;
constexpr uint64_t kMs = 1000 * kUs;
constexpr uint64_t kS = 1000 * kMs;

// Every time falls in the one bucket whose range holds it, and the ranges
// are under 1/128 of the times they hold: exact below 256 ns, 1% or better
// from 1 µs to the last bucket. Checked at every nanosecond to 64 µs and at
// each power of two's edges and random times to 17 s.
TEST(FrameTimeBuckets, EachTimeHasOneBucketWithinAFractionOfAPercent) {
    std::vector<uint64_t> times;
    for (uint64_t ns = 0; ns <= 64 * kUs; ++ns) times.push_back(ns);
    for (int bit = 8; bit < 34; ++bit)
        for (uint64_t edge : {(uint64_t{1} << bit) - 1, uint64_t{1} << bit, (uint64_t{1} << bit) + 1})
            times.push_back(edge);
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) times.push_back(random() % FrameTimeHistogram::kHighestNs);
    times.push_back(FrameTimeHistogram::kHighestNs);
    for (uint64_t ns : times) {
        const size_t index = FrameTimeHistogram::IndexOf(ns);
        ASSERT_LT(index, FrameTimeHistogram::kBuckets) << ns;
        const uint64_t highest = FrameTimeHistogram::HighestOf(index);
        const uint64_t lowest = index == 0 ? 0 : FrameTimeHistogram::HighestOf(index - 1) + 1;
        ASSERT_TRUE(lowest <= ns && ns <= highest)
            << ns << " in bucket " << index << " of " << lowest << "-" << highest;
        if (ns < 256) ASSERT_EQ(lowest, highest) << ns;
        ASSERT_LE(static_cast<double>(highest - lowest + 1), static_cast<double>(ns) / 128 + 1) << ns;
    }
    EXPECT_EQ(FrameTimeHistogram::IndexOf(FrameTimeHistogram::kHighestNs), FrameTimeHistogram::kBuckets - 1);
}

// The exact nearest-rank percentile: the smallest sample that at least that
// share of the samples does not exceed.
uint64_t ExactPercentile(std::vector<uint64_t> samples, uint32_t hundredThousandths) {
    std::sort(samples.begin(), samples.end());
    const uint64_t rank = std::max<uint64_t>(1, (samples.size() * hundredThousandths + 99999) / 100000);
    return samples[rank - 1];
}

std::vector<uint64_t> Repeated(uint64_t ns, size_t count) { return std::vector<uint64_t>(count, ns); }

std::vector<uint64_t> Joined(std::vector<uint64_t> a, const std::vector<uint64_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct SampleCase {
    const char* name;
    std::vector<uint64_t> samples;
};

std::vector<uint64_t> Uniform() {
    std::vector<uint64_t> samples;
    for (uint64_t i = 1; i <= 10000; ++i) samples.push_back(i * 3 * kUs + i % 7); // 3 µs to 30 ms
    std::shuffle(samples.begin(), samples.end(), std::mt19937(1));
    return samples;
}

std::vector<uint64_t> Spread() {
    std::mt19937_64 random(3);
    std::lognormal_distribution<double> frame(11.0, 0.6); // about 60 µs, a long tail
    std::vector<uint64_t> samples;
    for (int i = 0; i < 20000; ++i) samples.push_back(static_cast<uint64_t>(frame(random)));
    return samples;
}

const SampleCase kSampleCases[] = {
    {"OneValue", {16666667}},
    {"OneValueManyTimes", Repeated(62 * kUs + 500, 5000)},
    {"Uniform", Uniform()},
    {"LogNormal", Spread()},
    // 990 of 1000 fast: p99 is the last fast one, p99.9 a slow one.
    {"BimodalAtTheP99Edge", Joined(Repeated(60 * kUs, 990), Repeated(2 * kMs, 10))},
    // One more slow frame moves p99 onto the slow ones.
    {"BimodalPastTheP99Edge", Joined(Repeated(60 * kUs, 989), Repeated(2 * kMs, 11))},
    {"HugeOutlier", Joined(Repeated(60 * kUs, 9999), {40 * kS})},
    {"SubMicrosecond", {50, 51, 52, 200, 255, 256, 257}},
};

// Test lists name a case by its name, not its bytes.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class FrameTimePercentiles : public ::testing::TestWithParam<SampleCase> {};

TEST_P(FrameTimePercentiles, AreTheExactOnesToWithinTheirBucket) {
    const std::vector<uint64_t>& samples = GetParam().samples;
    FrameTimeHistogram histogram;
    for (uint64_t ns : samples) histogram.Record(ns);
    EXPECT_EQ(histogram.Count(), samples.size());
    EXPECT_EQ(histogram.MaxNs(), *std::max_element(samples.begin(), samples.end()));
    for (uint32_t share : {1u, 50000u, 90000u, 99000u, 99900u, 99990u, 100000u}) {
        const uint64_t exact = ExactPercentile(samples, share);
        const uint64_t got = histogram.PercentileNs(share).value();
        // Never below the exact one, above it by less than its bucket's width.
        EXPECT_GE(got, exact) << "at " << share << "/100000";
        EXPECT_LE(static_cast<double>(got), static_cast<double>(exact) * (1 + 1.0 / 128))
            << "at " << share << "/100000";
    }
    EXPECT_EQ(histogram.PercentileNs(100000), histogram.MaxNs());
}

INSTANTIATE_TEST_SUITE_P(Samples, FrameTimePercentiles, ::testing::ValuesIn(kSampleCases),
                         [](const ::testing::TestParamInfo<SampleCase>& info) { return info.param.name; });

FrameTimes TimesOf(const std::vector<uint64_t>& samples) {
    FrameTimeHistogram histogram;
    for (uint64_t ns : samples) histogram.Record(ns);
    return FrameTimesOf(histogram);
}

TEST(FrameTimesOf, TheLowRatesAreAMillionOverTheTailTimesInMicroseconds) {
    // One time throughout: every figure is that time (the longest bounds its
    // bucket), to the hundredth of a microsecond.
    const FrameTimes steady = TimesOf(Repeated(62500, 10000));
    EXPECT_EQ(steady.count, 10000u);
    for (const auto& figure : {steady.p50Us, steady.p90Us, steady.p99Us, steady.p99_9Us, steady.maxUs})
        EXPECT_EQ(figure, 62.5);
    EXPECT_EQ(steady.fpsLow1Pct, 16000.0);
    EXPECT_EQ(steady.fpsLow0_1Pct, 16000.0);
    // One frame in a hundred at 2 ms: the 1% low is a rate of 2 ms frames
    // however fast the rest ran.
    const FrameTimes stutter = TimesOf(Joined(Repeated(62500, 9899), Repeated(2 * kMs, 101)));
    EXPECT_NEAR(*stutter.p50Us, 62.5, 62.5 / 128);
    EXPECT_EQ(stutter.p99Us, 2000.0);
    EXPECT_EQ(stutter.fpsLow1Pct, 500.0);
    // Any figures: the rate is worked out from the time as printed.
    const FrameTimes spread = TimesOf(Spread());
    EXPECT_DOUBLE_EQ(*spread.fpsLow1Pct, 1e6 / *spread.p99Us);
    EXPECT_DOUBLE_EQ(*spread.fpsLow0_1Pct, 1e6 / *spread.p99_9Us);
}

// The low rates come only from enough frame times for their tail to be
// measured, never estimated from fewer.
TEST(FrameTimesOf, LeavesOutWhatTooFewFramesCannotTell) {
    struct Case {
        size_t frames;
        bool low1Pct, low0_1Pct;
    };
    for (const Case& c : {Case{1, false, false}, Case{999, false, false}, Case{1000, true, false},
                          Case{9999, true, false}, Case{10000, true, true}}) {
        const FrameTimes times = TimesOf(Repeated(60 * kUs, c.frames));
        EXPECT_TRUE(times.p50Us && times.p99_9Us && times.maxUs) << c.frames;
        EXPECT_EQ(times.fpsLow1Pct.has_value(), c.low1Pct) << c.frames;
        EXPECT_EQ(times.fpsLow0_1Pct.has_value(), c.low0_1Pct) << c.frames;
    }
    const FrameTimes none = FrameTimesOf(FrameTimeHistogram());
    EXPECT_EQ(none.count, 0u);
    EXPECT_FALSE(none.p50Us || none.maxUs || none.fpsLow1Pct || none.fpsLow0_1Pct);
}

} // namespace
