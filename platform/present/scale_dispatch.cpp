// Which kernel sets this processor runs, asked once.
#include <initializer_list>

#include "platform/present/scale_kernels.h"

namespace present {

namespace {

// Plain needs nothing; on processors other than x86 every vector level is refused, so callers end
// up at Plain.
bool Supported(ScaleLevel level) {
    if (level == ScaleLevel::Plain) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    switch (level) {
    case ScaleLevel::Sse2: return __builtin_cpu_supports("sse2");
    case ScaleLevel::Avx2: return __builtin_cpu_supports("avx2");
    // The 512-bit level needs both features, so a processor with avx512f alone falls to the next
    // level.
    case ScaleLevel::Avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    case ScaleLevel::Plain: break;
    }
#endif
    return false;
}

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

// Null for a level this processor cannot run, even when that level is asked for by name.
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
    // Probed once, on the first call: the levels are tried from widest down, and Plain is the
    // answer when none is supported.
    static const ScaleLevel best = [] {
        for (ScaleLevel level : {ScaleLevel::Avx512, ScaleLevel::Avx2, ScaleLevel::Sse2})
            if (Supported(level)) return level;
        return ScaleLevel::Plain;
    }();
    return best;
}

} // namespace present
