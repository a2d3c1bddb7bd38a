// The instruction levels that the pixel loops come in (the translucent fill
// and the frame scaler), their names, and which of them this processor runs:
// the one list and the one check that both use.
#pragma once

namespace platform {

// From the narrowest to the widest; each of the fill and the scaler has one
// set of loops per level.
enum class SimdLevel { Plain, Sse2, Avx2, Avx512 };
constexpr SimdLevel ALL_SIMD_LEVELS[] = {SimdLevel::Plain, SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512};

inline const char* SimdLevelName(SimdLevel level) {
    switch (level) {
    case SimdLevel::Plain:
        return "plain";
    case SimdLevel::Sse2:
        return "sse2";
    case SimdLevel::Avx2:
        return "avx2";
    case SimdLevel::Avx512:
        return "avx512";
    }
    return "?";
}

// Whether this processor runs the level (Plain always; the others on x86
// only, AVX-512 with its byte and word instructions).
inline bool SimdLevelRuns(SimdLevel level) {
    if (level == SimdLevel::Plain) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    switch (level) {
    case SimdLevel::Sse2:
        return __builtin_cpu_supports("sse2");
    case SimdLevel::Avx2:
        return __builtin_cpu_supports("avx2");
    case SimdLevel::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    case SimdLevel::Plain:
        break;
    }
#endif
    return false;
}

// The widest level this processor runs (found once).
inline SimdLevel BestSimdLevel() {
    static const SimdLevel best = [] {
        SimdLevel widest = SimdLevel::Plain;
        for (SimdLevel level : ALL_SIMD_LEVELS)
            if (SimdLevelRuns(level)) widest = level;
        return widest;
    }();
    return best;
}

} // namespace platform
