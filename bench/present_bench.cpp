// The software presenter's scaler on memory: the 640x480 frame into 32-bit
// windows at the common scales (x1 is a conversion only; x1.6 is a 1024x768
// or 1366x768 screen, x1.667 by x1.6 the 1066x800 of a 1280x800 one, x2.25
// a 1920x1080 one), with each loop set, beside one memcpy of what it writes
// per frame (the frame's rectangle in the window; the bars are written only
// on a size change). The summary gives both per output pixel.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_buffers.h"
#include "bench/present_ratios.h"
#include "platform/scaler/frame_scaler.h"

namespace {

struct WindowSize {
    const char* scale;
    int width, height;
};
constexpr WindowSize kWindows[] = {{"x1", 640, 480},      {"x1.6", 1024, 768},   {"x1.67x1.6", 1280, 800},
                                   {"x1.875", 1200, 900}, {"x2.25", 1440, 1080}, {"x3", 1920, 1440},
                                   {"x4.5", 2880, 2160}};

double RectPixels(const WindowSize& w) {
    const scaler::FrameRect r = scaler::FitFrame(SCREEN_WIDTH, SCREEN_HEIGHT, w.width, w.height);
    return double(r.width) * r.height;
}

std::string SizeName(const WindowSize& w) {
    return std::string(w.scale) + "/" + std::to_string(w.width) + "x" + std::to_string(w.height);
}

// 64-byte aligned window memory, as SDL's surfaces and XShm segments are.
struct WindowMemory {
    explicit WindowMemory(size_t bytes) : data(static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64))) {
        std::memset(data, 0, bytes);
    }
    ~WindowMemory() { std::free(data); }
    uint8_t* data;
};

scaler::OutputFormat Xrgb8888() {
    scaler::OutputFormat f;
    f.kind = scaler::OutputFormat::Kind::Word32;
    return f;
}

void BM_Scale(benchmark::State& state, scaler::ScaleLevel level, WindowSize window) {
    if (!scaler::KernelsFor(level)) {
        state.SkipWithError("not supported on this processor");
        return;
    }
    scaler::FrameScaler scaler(level);
    scaler.Configure(SCREEN_WIDTH, SCREEN_HEIGHT, true, window.width, window.height, Xrgb8888());
    WindowMemory memory(size_t(window.width) * window.height * 4);
    scaler.WriteBars(memory.data, window.width * 4);
    const WORD* frame = bench::Buffers().background;
    for (auto _ : state) {
        scaler.Scale(frame, WORK_PITCH, memory.data, window.width * 4);
        benchmark::ClobberMemory();
    }
    const scaler::FrameRect& r = scaler.Rect();
    state.SetBytesProcessed(state.iterations() * int64_t(r.width) * r.height * 4);
}

// One memcpy of the bytes the scaler writes per frame at this window size.
void BM_OutputMemcpy(benchmark::State& state, WindowSize window) {
    const scaler::FrameRect r = scaler::FitFrame(SCREEN_WIDTH, SCREEN_HEIGHT, window.width, window.height);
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
        for (scaler::ScaleLevel level : platform::ALL_SIMD_LEVELS) {
            const std::string name = std::string("Present/") + platform::SimdLevelName(level) + "/" + SizeName(w);
            benchmark::RegisterBenchmark(name.c_str(), BM_Scale, level, w)->Unit(benchmark::kMicrosecond);
        }
    }
}

// Present at a size against one memcpy of what it writes, for each loop set.
std::vector<PresentRatio> PresentRatios() {
    std::vector<PresentRatio> ratios;
    for (const WindowSize& w : kWindows)
        for (scaler::ScaleLevel level : platform::ALL_SIMD_LEVELS)
            ratios.push_back({std::string("Present/") + platform::SimdLevelName(level) + "/" + SizeName(w),
                              "memcpy/output32/" + SizeName(w), RectPixels(w)});
    return ratios;
}

} // namespace bench
