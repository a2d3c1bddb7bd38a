// The one shape of dispatch that the fill and the scaler share: a level's
// own loops over those of the levels below it, and the user's cap.
#include <gtest/gtest.h>

#include <string>

#include "platform/simd_level.h"

namespace {

using platform::SimdLevel;

// Loops that say which level's table they came from.
int Plain() { return 0; }
int Sse2() { return 1; }
int Avx2() { return 2; }
int Avx512() { return 3; }

struct Table {
    int (*first)() = nullptr;
    int (*second)() = nullptr;
    int (*third)() = nullptr;
};

TEST(SimdDispatch, EachLoopIsTheWidestUpToTheLevelThatHasOne) {
    // The plain level has every loop; the wider ones only some.
    const Table plain{Plain, Plain, Plain}, sse2{Sse2, nullptr, nullptr}, avx2{nullptr, nullptr, Avx2},
        avx512{nullptr, Avx512, nullptr};
    const Table* const levels[platform::kSimdLevels] = {&plain, &sse2, &avx2, &avx512};
    struct Case {
        SimdLevel level;
        int first, second, third; // the level each loop comes from
    };
    const Case cases[] = {
        {SimdLevel::Plain, 0, 0, 0},
        {SimdLevel::Sse2, 1, 0, 0},
        {SimdLevel::Avx2, 1, 0, 2},
        {SimdLevel::Avx512, 1, 3, 2},
    };
    for (const Case& c : cases) {
        const Table t = platform::LoopsAt(c.level, levels, &Table::first, &Table::second, &Table::third);
        EXPECT_EQ(t.first(), c.first) << platform::SimdLevelName(c.level);
        EXPECT_EQ(t.second(), c.second) << platform::SimdLevelName(c.level);
        EXPECT_EQ(t.third(), c.third) << platform::SimdLevelName(c.level);
    }
}

TEST(SimdDispatch, TheCapNamesALevelOrIsRefused) {
    struct Case {
        const char* value;
        bool read;
        SimdLevel cap; // what it leaves in a cap that was Avx2
    };
    const Case cases[] = {
        {nullptr, true, SimdLevel::Avx2}, {"", true, SimdLevel::Avx2},         {"plain", true, SimdLevel::Plain},
        {"sse2", true, SimdLevel::Sse2},  {"avx512", true, SimdLevel::Avx512}, {"AVX2", false, SimdLevel::Avx2},
        {"avx", false, SimdLevel::Avx2},  {"sse2 ", false, SimdLevel::Avx2},   {"avx512bw", false, SimdLevel::Avx2},
    };
    for (const Case& c : cases) {
        SimdLevel cap = SimdLevel::Avx2;
        EXPECT_EQ(platform::ReadSimdCap(c.value, &cap), c.read) << (c.value ? c.value : "unset");
        EXPECT_EQ(cap, c.cap) << (c.value ? c.value : "unset");
    }
}

// Under software emulation the plain loops are the default, and a level the
// user names still holds there; a name that is no level changes nothing.
TEST(SimdDispatch, TheCapIsTheNamedLevelElsePlainOnlyUnderEmulation) {
    struct Case {
        const char* value;
        bool emulated;
        SimdLevel cap;
        bool refused;
    } cases[] = {
        {nullptr, false, SimdLevel::Avx512, false}, {nullptr, true, SimdLevel::Plain, false},
        {"", true, SimdLevel::Plain, false},        {"sse2", true, SimdLevel::Sse2, false},
        {"avx2", false, SimdLevel::Avx2, false},    {"bogus", true, SimdLevel::Plain, true},
        {"bogus", false, SimdLevel::Avx512, true},
    };
    for (const Case& c : cases) {
        bool refused = !c.refused;
        EXPECT_EQ(platform::SimdCapFor(c.value, c.emulated, &refused), c.cap)
            << (c.value ? c.value : "unset") << (c.emulated ? ", emulated" : "");
        EXPECT_EQ(refused, c.refused) << (c.value ? c.value : "unset");
    }
}

TEST(SimdDispatch, TheLevelUsedRunsHereAndIsAtMostTheCap) {
    for (SimdLevel cap : platform::ALL_SIMD_LEVELS) {
        const SimdLevel used = platform::WidestRunning(cap);
        EXPECT_LE(used, cap) << platform::SimdLevelName(cap);
        EXPECT_TRUE(platform::SimdLevelRuns(used)) << platform::SimdLevelName(cap);
        // Nothing wider up to the cap runs.
        for (SimdLevel wider : platform::ALL_SIMD_LEVELS)
            if (wider > used && wider <= cap) {
                EXPECT_FALSE(platform::SimdLevelRuns(wider)) << platform::SimdLevelName(wider);
            }
    }
}

} // namespace
