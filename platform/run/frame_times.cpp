#include "platform/run/frame_times.h"

namespace platform::run {

uint64_t FrameTimeHistogram::HighestOf(size_t index) {
    const int shift = index < (size_t{2} << kStepBits) ? 0 : static_cast<int>(index >> kStepBits) - 1;
    const uint64_t lowest = static_cast<uint64_t>(index - (static_cast<size_t>(shift) << kStepBits)) << shift;
    return lowest + (uint64_t{1} << shift) - 1;
}

uint64_t FrameTimeHistogram::AtRankNs(uint64_t rank) const {
    uint64_t seen = 0;
    for (size_t index = 0; index < kBuckets; ++index) {
        seen += counts_[index];
        if (seen >= rank) {
            if (index == kBuckets - 1) return maxNs_;
            const uint64_t highest = HighestOf(index);
            return highest < maxNs_ ? highest : maxNs_;
        }
    }
    return maxNs_;
}

std::optional<uint64_t> FrameTimeHistogram::PercentileNs(uint32_t hundredThousandths) const {
    if (count_ == 0) return std::nullopt;
    // The nearest rank, ceil(count * share), in whole numbers: p99 of 1,000
    // frames is the 990th, not a neighbour that floating point lands on.
    const uint64_t rank = (count_ * hundredThousandths + 99999) / 100000;
    return AtRankNs(rank < 1 ? 1 : rank);
}

namespace {

// Nanoseconds as microseconds to the hundredth: the figure the summary
// prints, and the one its low rates are worked out from, so that a reader
// gets the same 1e6 / p99 from the printed figures.
std::optional<double> Micros(std::optional<uint64_t> ns) {
    if (!ns) return std::nullopt;
    return static_cast<double>((*ns + 5) / 10) / 100.0;
}

std::optional<double> RateOf(std::optional<double> us) {
    if (!us || *us <= 0) return std::nullopt;
    return 1e6 / *us;
}

} // namespace

FrameTimes FrameTimesOf(const FrameTimeHistogram& histogram) {
    FrameTimes times;
    times.count = histogram.Count();
    if (times.count == 0) return times;
    times.p50Us = Micros(histogram.PercentileNs(50000));
    times.p90Us = Micros(histogram.PercentileNs(90000));
    times.p99Us = Micros(histogram.PercentileNs(99000));
    times.p99_9Us = Micros(histogram.PercentileNs(99900));
    times.maxUs = Micros(histogram.MaxNs());
    if (times.count >= kFramesForLow1Pct) times.fpsLow1Pct = RateOf(times.p99Us);
    if (times.count >= kFramesForLow0_1Pct) times.fpsLow0_1Pct = RateOf(times.p99_9Us);
    return times;
}

} // namespace platform::run
