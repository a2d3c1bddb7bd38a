// Which kernel sets this processor runs (the same question the fill asks).
#include "platform/scaler/scale_kernels.h"
#include "platform/simd_level.h"

namespace present {

namespace {

bool Supported(ScaleLevel level) { return platform::SimdLevelRuns(static_cast<platform::SimdLevel>(level)); }

} // namespace

const char* ScaleLevelName(ScaleLevel level) {
    switch (level) {
    case ScaleLevel::Plain: return "plain";
    case ScaleLevel::Sse2: return "sse2";
    case ScaleLevel::Avx2: return "avx2";
    case ScaleLevel::Avx512: return "avx512";
    }
    return "?";
}

const ScaleKernels* KernelsFor(ScaleLevel level) {
    if (!Supported(level)) return nullptr;
    switch (level) {
    case ScaleLevel::Plain: return &kPlainKernels;
    case ScaleLevel::Sse2: return &kSse2Kernels;
    case ScaleLevel::Avx2: return &kAvx2Kernels;
    case ScaleLevel::Avx512: return &kAvx512Kernels;
    }
    return nullptr;
}

ScaleLevel BestScaleLevel() {
    static const ScaleLevel best = static_cast<ScaleLevel>(platform::BestSimdLevel());
    return best;
}

} // namespace present
