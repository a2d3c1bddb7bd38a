// The instruction levels that the pixel loops come in (the translucent fill
// and the frame scaler), and which of them this processor runs: asked in one
// place for both.
#pragma once

#include <initializer_list>

namespace platform {

enum class SimdLevel { Plain, Sse2, Avx2, Avx512 };

// Whether this processor runs the level (Plain always; the others on x86
// only, AVX-512 with its byte and word instructions).
inline bool SimdLevelRuns(SimdLevel level) {
    if (level == SimdLevel::Plain) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    switch (level) {
    case SimdLevel::Sse2: return __builtin_cpu_supports("sse2");
    case SimdLevel::Avx2: return __builtin_cpu_supports("avx2");
    case SimdLevel::Avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    case SimdLevel::Plain: break;
    }
#endif
    return false;
}

// The widest level this processor runs.
inline SimdLevel BestSimdLevel() {
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2, SimdLevel::Sse2})
        if (SimdLevelRuns(level)) return level;
    return SimdLevel::Plain;
}

} // namespace platform
