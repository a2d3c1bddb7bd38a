// The read-out as the end-to-end tests read it off the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// The number after "FPS:" on a 640x480 screen of 16-bit words: each digit
// cell whose `white` pixels are exactly the ink of a digit's glyph in `em`
// (the bytes of "Em.T"). Empty when no digit is shown.
std::string ReadNumber(const std::vector<uint16_t>& screen, const std::vector<uint8_t>& em, uint16_t white);

} // namespace e2e
