// What keeping each frame's time costs the frame: one time into the
// frame-time distribution, with times that jump across its buckets as a
// stuttering run's do (a branch predictor that always guessed right would
// flatter it). The clock reading is the one the run's record already takes
// for its per-second counts: not counted here.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/run/frame_times.h"

namespace {

void BM_FrameTimeRecord(benchmark::State& state) {
    // Times around 60 µs, one in a hundred far slower: a 640x480x16 run.
    std::mt19937_64 random(11);
    std::lognormal_distribution<double> frame(11.0, 0.3);
    std::vector<uint64_t> times(4096);
    for (size_t i = 0; i < times.size(); ++i)
        times[i] = i % 100 == 0 ? 2000000 + random() % 1000000 : static_cast<uint64_t>(frame(random));
    // On the heap, as a record in static storage: the table is 28 KiB.
    auto histogram = std::make_unique<platform::run::FrameTimeHistogram>();
    size_t i = 0;
    for (auto _ : state) {
        histogram->Record(times[i++ & 4095]);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(histogram->Count());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameTimeRecord);

// The summary's percentiles at the end of a run: once, not per frame.
void BM_FrameTimesOfARun(benchmark::State& state) {
    auto histogram = std::make_unique<platform::run::FrameTimeHistogram>();
    std::mt19937_64 random(5);
    std::lognormal_distribution<double> frame(11.0, 0.6);
    for (int i = 0; i < 1000000; ++i) histogram->Record(static_cast<uint64_t>(frame(random)));
    for (auto _ : state) benchmark::DoNotOptimize(platform::run::FrameTimesOf(*histogram));
}
BENCHMARK(BM_FrameTimesOfARun);

} // namespace
