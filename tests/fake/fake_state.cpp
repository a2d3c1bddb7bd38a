// The fake layer's state, its log and its reset.
#include <algorithm>

#include "platform/gdi/color16.h"
#include "tests/fake/fake_platform.h"

namespace fake {

// One State per process, built on first use.
State& state() {
    static State s;
    return s;
}

// Assigning a fresh State frees every fake object the vectors own, so pointers kept from before a
// Reset dangle.
void Reset() { state() = State(); }

void Log(const std::string& entry) { state().log.push_back(entry); }

// Counts exact matches only, so "back.Lock" does not count "back.Flip 0" or any longer entry.
int State::Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

WORD ColorRefToPixel(COLORREF color, Layout layout) {
    return platform::ColorRefToPixel16(color, layout == Layout::RGB565);
}

COLORREF PixelToColorRef(WORD pixel, Layout layout) {
    return platform::Pixel16ToColorRef(pixel, layout == Layout::RGB565);
}

} // namespace fake
