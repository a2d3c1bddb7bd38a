// The read-out as the end-to-end tests read it off the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// The number after "FPS:": the ink of each digit cell matched against the
// glyphs of "Em.T" (`em`, the file's bytes); `white(x, y)` tells whether
// frame pixel (x, y) shows the text's white. Empty when no digit is shown.
std::string ReadNumber(const std::function<bool(int, int)>& white, const std::vector<uint8_t>& em);

// The same on a 640x480 screen of 16-bit words whose text is `white`.
std::string ReadNumber(const std::vector<uint16_t>& screen, const std::vector<uint8_t>& em, uint16_t white);

} // namespace e2e
