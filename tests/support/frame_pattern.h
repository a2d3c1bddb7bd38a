// A test frame whose 16-bit words differ from pixel to pixel and from frame
// to frame: what reaches a surface or a screen can then be checked word for
// word against the frame that was written.
#pragma once

#include "platform/win32_api.h"

namespace testing_support {

inline WORD PatternWord(int x, int y, int frame) { return static_cast<WORD>(x * 7 + y * 131 + frame * 4099); }

} // namespace testing_support
