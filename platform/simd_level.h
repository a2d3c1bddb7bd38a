// The instruction levels that the pixel loops come in (the translucent fill
// and the frame scaler), their names, which of them this processor runs, the
// user's cap on them, and the one shape of dispatch both use.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

// Whether this build targets x86, where the wide levels exist: the one place
// that asks. Elsewhere the wide levels bring no loops of their own and never
// run.
#if defined(__x86_64__) || defined(__i386__)
#define QUORVEL_X86_SIMD 1
#else
#define QUORVEL_X86_SIMD 0
#endif

namespace platform {

// From the narrowest to the widest; each of the fill and the scaler has one
// table of loops per level.
enum class SimdLevel { Plain, Sse2, Avx2, Avx512 };
constexpr SimdLevel ALL_SIMD_LEVELS[] = {SimdLevel::Plain, SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512};
constexpr int kSimdLevels = sizeof ALL_SIMD_LEVELS / sizeof ALL_SIMD_LEVELS[0];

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
#if QUORVEL_X86_SIMD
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

// The widest level this processor runs, at most `cap`.
inline SimdLevel WidestRunning(SimdLevel cap) {
    SimdLevel widest = SimdLevel::Plain;
    for (SimdLevel level : ALL_SIMD_LEVELS)
        if (level <= cap && SimdLevelRuns(level)) widest = level;
    return widest;
}

// QUORVEL_SIMD's value read: the level it names (plain, sse2, avx2 or
// avx512) into *cap and true; unset or empty leaves *cap alone and is true;
// anything else is false.
inline bool ReadSimdCap(const char* value, SimdLevel* cap) {
    if (!value || !*value) return true;
    for (SimdLevel level : ALL_SIMD_LEVELS)
        if (std::strcmp(value, SimdLevelName(level)) == 0) {
            *cap = level;
            return true;
        }
    return false;
}

// Whether this processor is QEMU's software emulation (its hypervisor leaf
// says "TCGTCGTCGTCG"; a machine under KVM or any other hypervisor says
// otherwise). There most vector instructions the loops use are emulated by
// a call each, while plain integer code is translated inline, so the wide
// loops are the slow ones. On QEMU 7.2, per 640x480 frame: the fill 1.8 ms
// in SSE2 against 0.8 ms plain, the 1:1 conversion into 32-bit pixels 4.0
// against 1.9 ms.
inline bool ProcessorIsEmulated() {
#if QUORVEL_X86_SIMD
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 31))) return false; // no hypervisor
    __cpuid(0x40000000, a, b, c, d);
    char vendor[12];
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &c, 4);
    std::memcpy(vendor + 8, &d, 4);
    return std::memcmp(vendor, "TCGTCGTCGTCG", 12) == 0;
#else
    return false;
#endif
}

// The cap on the levels: the one QUORVEL_SIMD names (`value`), else none
// on a real processor and the plain loops on an emulated one (see above),
// which naming a level overrides. A value that names no level is refused
// (*refused) and counts as unset.
inline SimdLevel SimdCapFor(const char* value, bool emulated, bool* refused) {
    SimdLevel cap = SimdLevel::Avx512;
    *refused = !ReadSimdCap(value, &cap);
    const bool named = value && *value && !*refused;
    return !named && emulated ? SimdLevel::Plain : cap;
}

// The level the loops run at, found once: the widest this processor runs, at
// most the cap above (a cap for a user who suspects a wide loop, not a
// demand: a level the processor lacks gives the widest it has). A value of
// QUORVEL_SIMD that names no level is said on stderr, once, and ignored.
inline SimdLevel BestSimdLevel() {
    static const SimdLevel best = [] {
        const char* value = std::getenv("QUORVEL_SIMD");
        bool refused = false;
        const SimdLevel cap = SimdCapFor(value, ProcessorIsEmulated(), &refused);
        if (refused)
            std::fprintf(stderr, "quorvel: QUORVEL_SIMD=%s names no level (plain, sse2, avx2, avx512): ignored\n",
                         value);
        return WidestRunning(cap);
    }();
    return best;
}

// The one shape of dispatch: a level's table of loops names only the loops
// that level speeds up (the others empty), and the plain level's names every
// one. The loops run at `level` are, each, the widest up to `level` that
// names it. `loops` lists the table's members, each a function pointer or
// anything else that tests false when empty.
template <class Table, class... Loop>
Table LoopsAt(SimdLevel level, const Table* const (&perLevel)[kSimdLevels], Loop Table::*... loops) {
    Table chosen = *perLevel[0];
    for (int i = 1; i <= static_cast<int>(level); ++i) {
        const Table& own = *perLevel[i];
        ((own.*loops ? void(chosen.*loops = own.*loops) : void()), ...);
    }
    return chosen;
}

} // namespace platform
