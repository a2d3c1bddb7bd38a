// The software presenter's scaler on memory: the 640x480 frame into 32-bit
// windows of 640x480 (a conversion only), 1024x768 and 1920x1080, with each
// loop set, beside one memcpy of what it writes per frame (the frame's
// rectangle in the window; the bars are written only on a size change).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_buffers.h"
#include "platform/scaler/frame_scaler.h"

namespace {

struct WindowSize {
    int width, height;
};
constexpr WindowSize kWindows[] = {{640, 480}, {1024, 768}, {1920, 1080}};

std::string SizeName(const WindowSize& w) { return std::to_string(w.width) + "x" + std::to_string(w.height); }

// 64-byte aligned window memory, as SDL's surfaces and XShm segments are.
struct WindowMemory {
    explicit WindowMemory(size_t bytes) : data(static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64))) {
        std::memset(data, 0, bytes);
    }
    ~WindowMemory() { std::free(data); }
    uint8_t* data;
};

present::OutputFormat Xrgb8888() {
    present::OutputFormat f;
    f.kind = present::OutputFormat::Kind::Word32;
    return f;
}

void BM_Scale(benchmark::State& state, present::ScaleLevel level, WindowSize window) {
    if (!present::KernelsFor(level)) {
        state.SkipWithError("not supported on this processor");
        return;
    }
    present::FrameScaler scaler(level);
    scaler.Configure(SCREEN_WIDTH, SCREEN_HEIGHT, true, window.width, window.height, Xrgb8888());
    WindowMemory memory(size_t(window.width) * window.height * 4);
    scaler.WriteBars(memory.data, window.width * 4);
    const WORD* frame = bench::Buffers().background;
    for (auto _ : state) {
        scaler.Scale(frame, WORK_PITCH, memory.data, window.width * 4);
        benchmark::ClobberMemory();
    }
    const present::FrameRect& r = scaler.Rect();
    state.SetBytesProcessed(state.iterations() * int64_t(r.width) * r.height * 4);
}

// One memcpy of the bytes the scaler writes per frame at this window size.
void BM_OutputMemcpy(benchmark::State& state, WindowSize window) {
    const present::FrameRect r = present::FitFrame(SCREEN_WIDTH, SCREEN_HEIGHT, window.width, window.height);
    const size_t bytes = size_t(r.width) * r.height * 4;
    WindowMemory from(bytes), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data, from.data, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

} // namespace

namespace bench {

void RegisterPresentBenchmarks() {
    for (const WindowSize& w : kWindows) {
        benchmark::RegisterBenchmark(("memcpy/output32/" + SizeName(w)).c_str(), BM_OutputMemcpy, w)
            ->Unit(benchmark::kMicrosecond);
        for (present::ScaleLevel level : present::ALL_SCALE_LEVELS) {
            const std::string name = std::string("Present/") + present::ScaleLevelName(level) + "/" + SizeName(w);
            benchmark::RegisterBenchmark(name.c_str(), BM_Scale, level, w)->Unit(benchmark::kMicrosecond);
        }
    }
}

// Present at a size / one memcpy of what it writes, for each loop set.
std::vector<std::pair<std::string, std::string>> PresentRatios() {
    std::vector<std::pair<std::string, std::string>> ratios;
    for (const WindowSize& w : kWindows)
        for (present::ScaleLevel level : present::ALL_SCALE_LEVELS)
            ratios.emplace_back(std::string("Present/") + present::ScaleLevelName(level) + "/" + SizeName(w),
                                "memcpy/output32/" + SizeName(w));
    return ratios;
}

} // namespace bench
