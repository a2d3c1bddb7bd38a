// Waits by condition: polls until it holds, bounded only against a hang.
// The bound is generous on purpose (sanitizer builds on two shared cores are
// slow); no test measures time with it.
#pragma once

#include <unistd.h>

#include "tests/support/monotonic_clock.h"

namespace testing_support {

constexpr int kHangGuardMs = 30000;

// True as soon as `condition()` is; false when it still is not at the bound.
template <class Condition>
bool WaitUntil(Condition condition, int boundMs = kHangGuardMs, int pollMs = 20) {
    const long long deadline = NowMs() + boundMs;
    for (;;) {
        if (condition()) return true;
        if (NowMs() >= deadline) return false;
        usleep(static_cast<useconds_t>(pollMs) * 1000);
    }
}

} // namespace testing_support
