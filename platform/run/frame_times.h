// The time from each frame's flip to the next, kept as a distribution: a
// run's stutters (one frame in a hundred that takes 2 ms) are what its mean
// and per-second rates hide. A fixed table of counts, laid out as
// HdrHistogram lays out its buckets: each power of two of nanoseconds is cut
// into 128 equal steps, so a time is kept to within 1/128 (under 0.8%) of
// itself from 1 µs to 17 s, and below 256 ns exactly. Recording a time is a
// few instructions on that table: nothing allocated, nothing sorted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::run {

class FrameTimeHistogram {
public:
    // The steps in each power of two, as a power of two itself.
    static constexpr int kStepBits = 7;
    // Longer times share the last bucket (from about 17.1 s on); the longest
    // of all is kept as it was.
    static constexpr uint64_t kHighestNs = (uint64_t{1} << 34) - 1;
    // The first 256 buckets hold single nanoseconds, then 128 per power of two
    // up to 2^34.
    static constexpr size_t kBuckets = size_t{34 - kStepBits + 1} << kStepBits;

    void Record(uint64_t ns) {
        ++counts_[IndexOf(ns < kHighestNs ? ns : kHighestNs)];
        ++count_;
        if (ns > maxNs_) maxNs_ = ns;
    }
    uint64_t Count() const { return count_; }
    uint64_t MaxNs() const { return maxNs_; }
    // The time at the given rank (1 = the shortest, Count() = the longest):
    // the highest time its bucket holds, never above the longest recorded
    // (which the last bucket gives for any time past kHighestNs).
    // The caller asks only for a rank from 1 to Count().
    uint64_t AtRankNs(uint64_t rank) const;
    // The nearest-rank percentile, in hundred-thousandths (99 900 = p99.9):
    // the time that at least that share of the frames took at most. None
    // without a time recorded.
    std::optional<uint64_t> PercentileNs(uint32_t hundredThousandths) const;

    static size_t IndexOf(uint64_t ns) {
        // Below 2 * 128 the steps are 1 ns: the bucket is the time itself.
        const int shift = 63 - __builtin_clzll(ns | ((uint64_t{2} << kStepBits) - 1)) - kStepBits;
        return (static_cast<size_t>(shift) << kStepBits) + static_cast<size_t>(ns >> shift);
    }
    static uint64_t HighestOf(size_t index);

private:
    std::array<uint64_t, kBuckets> counts_{};
    uint64_t count_ = 0;
    uint64_t maxNs_ = 0;
};

// What a run's summary says of its frame times.
struct FrameTimes {
    uint64_t count = 0; // frame times in the distribution
    // In microseconds to the hundredth; none without a frame time.
    std::optional<double> p50Us, p90Us, p99Us, p99_9Us, maxUs;
    // 1e6 over p99 and p99.9: the rate the slowest 1% and 0.1% of frames ran
    // at. None below kFramesForLow1Pct and kFramesForLow0_1Pct frame times,
    // where the tail would be a guess from a handful of frames.
    std::optional<double> fpsLow1Pct, fpsLow0_1Pct;
};

constexpr uint64_t kFramesForLow1Pct = 1000;
constexpr uint64_t kFramesForLow0_1Pct = 10000;

FrameTimes FrameTimesOf(const FrameTimeHistogram& histogram);

} // namespace platform::run
