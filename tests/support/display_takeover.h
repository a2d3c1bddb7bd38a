// The display taken over as the program does it: exclusive full screen on a
// window, a display mode, and a flipping pair. One copy for the layer
// contract, the display tests and the layer benchmark; it works on whichever
// layer the program is linked with.
#pragma once

#include <string>

#include "platform/ddraw_api.h"

namespace testing_support {

struct TakenDisplay {
    IDirectDraw4* dd = nullptr;
    IDirectDrawSurface4* primary = nullptr;
    IDirectDrawSurface4* back = nullptr; // belongs to the primary's chain
};

// Empty once the display is taken (the mode is left alone when modeWidth is
// 0), else which step failed with what result. What was made before a
// failing step stays in `d` for the caller to release.
std::string TakeDisplay(HWND hwnd, int modeWidth, int modeHeight, TakenDisplay* d);

} // namespace testing_support
