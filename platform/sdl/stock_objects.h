// The stock objects: fixed, never-freed handles of which only the identity
// matters to the program, and the colours of the stock brushes.
#pragma once

#include <cstdint>

#include "platform/win32_api.h"

namespace platform {

// The colour of a stock brush; false for the null brush and for handles
// that are no stock brush.
bool StockBrushColour(HBRUSH brush, uint8_t rgb[3]);

} // namespace platform
