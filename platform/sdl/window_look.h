// What X shows of one of our windows besides the frame drawn into it: the
// class brush as the colour it is filled with from the moment it is mapped,
// and the cursor as ShowCursor's count says. Applied when the window is made
// and again whenever SDL gives it a new X window.
#pragma once

#include <cstdint>

#include "platform/sdl/window_table.h"

namespace platform {

// The colour of a stock brush; false for the null brush and for handles
// that are no stock brush.
bool StockBrushColour(HBRUSH brush, uint8_t rgb[3]);
// Fills the window with its class brush on map and expose.
void ApplyClassBrush(const Window& window);
// Shows or hides the cursor over every window as ShowCursor's count says.
void ApplyCursorCount();

} // namespace platform
