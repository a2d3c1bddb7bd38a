// The record of one glyph in the font files' format (text/font_format.h).
#pragma once

#include <vector>

#include "tools/fontconv/font_strike.h"

namespace fontconv {

std::vector<unsigned char> PackCell(const Cell& cell);

} // namespace fontconv
