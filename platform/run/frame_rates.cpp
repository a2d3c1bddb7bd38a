/*
 * Counts the frames shown over time and turns the counts into rates. StartCounting stamps the
 * start; CountFrame advances the elapsed time and adds the frame to the tally of the whole second
 * it falls in; RatesOf then gives the mean and, leaving out the first second, the per-second
 * minimum, maximum and median.
 */
#include "platform/run/frame_rates.h"

#include <algorithm>

namespace platform::run {

namespace {

constexpr uint64_t kSecondMs = 1000;

} // namespace

FrameCounts StartCounting(uint32_t nowMs) {
    FrameCounts counts;
    counts.lastMs = nowMs;
    return counts;
}

void AdvanceTo(FrameCounts& counts, uint32_t nowMs) {
    // Unsigned difference: right across the tick count's wrap.
    counts.elapsedMs += static_cast<uint32_t>(nowMs - counts.lastMs);
    counts.lastMs = nowMs;
}

void CountFrame(FrameCounts& counts, uint32_t nowMs) {
    AdvanceTo(counts, nowMs);
    ++counts.frames;
    // E.g. 2500 ms elapsed counts the frame in second 2; seconds it skips over stay at 0.
    const size_t second = static_cast<size_t>(counts.elapsedMs / kSecondMs);
    // Grows once a second, not once a frame.
    if (counts.perSecond.size() <= second) counts.perSecond.resize(second + 1, 0);
    ++counts.perSecond[second];
}

FrameRates RatesOf(const FrameCounts& counts) {
    FrameRates rates;
    rates.frames = counts.frames;
    rates.seconds = static_cast<double>(counts.elapsedMs) / kSecondMs;
    if (counts.elapsedMs > 0) rates.mean = static_cast<double>(counts.frames) / rates.seconds;

    const size_t wholeSeconds = static_cast<size_t>(counts.elapsedMs / kSecondMs);
    // Seconds after the last frame shown have no entry: they showed none.
    rates.wholeSeconds.assign(wholeSeconds, 0);
    const size_t known = std::min(counts.perSecond.size(), wholeSeconds);
    std::copy_n(counts.perSecond.begin(), known, rates.wholeSeconds.begin());
    if (wholeSeconds < 2) return rates;
    std::vector<uint32_t> rated(rates.wholeSeconds.begin() + 1, rates.wholeSeconds.end());
    std::sort(rated.begin(), rated.end());
    PerSecondRates perSecond;
    perSecond.min = rated.front();
    perSecond.max = rated.back();
    const size_t middle = rated.size() / 2;
    // E.g. sorted 58, 60, 61, 62 gives 60.5.
    perSecond.median = rated.size() % 2 ? rated[middle] : (static_cast<double>(rated[middle - 1]) + rated[middle]) / 2;
    rates.perSecond = perSecond;
    return rates;
}

} // namespace platform::run
