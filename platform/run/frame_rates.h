// Frame rates of a run, from the times its frames were shown. Frames are
// counted per second of run time, not kept one by one: a run may show 16,000
// a second for hours. Times are the platform's millisecond tick count, which
// wraps every 49.7 days; the run's clock moves by the difference of two
// ticks, so a run across the wrap keeps counting.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::run {

struct FrameCounts {
    uint32_t lastMs = 0;             // the tick last seen
    uint64_t elapsedMs = 0;          // run time up to that tick
    uint64_t frames = 0;             // frames shown in all
    std::vector<uint32_t> perSecond; // frames shown in each second of run time
};

// A run whose clock starts at tick `nowMs`.
FrameCounts StartCounting(uint32_t nowMs);
// Moves the run's clock on to tick `nowMs`.
void AdvanceTo(FrameCounts& counts, uint32_t nowMs);
// One frame shown at tick `nowMs`.
void CountFrame(FrameCounts& counts, uint32_t nowMs);

// The rates of the whole seconds after the first: the first second is
// warm-up (start-up, caches, the window settling on the screen), and a
// second the run ended in is not whole. A second with no frame shown (the
// window hidden) counts as 0.
struct PerSecondRates {
    uint32_t min = 0;
    double median = 0; // the mean of the middle two for an even number of seconds
    uint32_t max = 0;
};

struct FrameRates {
    uint64_t frames = 0;
    double seconds = 0;
    std::optional<double> mean;              // none for a run of no time at all
    std::optional<PerSecondRates> perSecond; // none before two whole seconds
    // The frames shown in each whole second of the run, the warm-up second
    // first: what a plot of the run draws.
    std::vector<uint32_t> wholeSeconds;
};

FrameRates RatesOf(const FrameCounts& counts);

} // namespace platform::run
