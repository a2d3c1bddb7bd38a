// Compares what a screen shows with the program's frame as the reference
// scaler makes it: the read-out is read off the screen, the frame that shows
// it is built from the picture and the font, scaled into the area the
// program covers (a whole screen, or one of its monitors) and compared
// pixel for pixel, bars included.
#pragma once

#include <string>
#include <vector>

#include "platform/win32_api.h"
#include "tests/e2e/x_inspect.h"
#include "tests/support/screenshot.h"

namespace e2e {

struct Comparison {
    std::string number; // the read-out as read off the screen
    int wrong = -1;     // screen pixels unlike the reference's
    std::string firstWrong;
};

// `area` is where the program's window stands on the screen. `from565`: the
// screen scanned RGB565 out and the shot holds it widened to 8 bits a
// channel (QEMU's screendump of a 16-bit display).
Comparison CompareScaled(const testing_support::Screenshot& shot, const Rect& area, const std::vector<BYTE>& em,
                         bool from565 = false);

} // namespace e2e
