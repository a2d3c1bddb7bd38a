// The frame the program should show, built independently of its code from
// the carried picture and the font file.
#pragma once

#include <string>
#include <vector>

#include "platform/win32_api.h"

namespace e2e {

std::vector<BYTE> ReadFile(const std::string& path);

// The carried picture in a 16-bit layout: each 8-bit channel keeps its top
// bits. Empty when the file is not the 640x480 24-bit bitmap.
std::vector<WORD> PictureIn16Bits(const std::string& path, bool rgb565);

// The frame's tint, red at level 15 of 31, by the per-channel rule
// floor((c * 15 + d * 16) / 32).
WORD Tinted(WORD d, bool rgb565);

// The whole expected 640x480 frame: picture, tint, and the outlined read-out
// showing `value`, drawn with the program's text code and the font file.
std::vector<WORD> ExpectedFrame(const std::string& picture, const std::vector<BYTE>& em, bool rgb565, LONG value);

} // namespace e2e
