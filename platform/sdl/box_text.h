// A message as the layer's box lays it out. SDL's box draws a tab as a glyph
// of its own (a box); here it becomes the spaces up to the next tab stop, one
// every eight columns, counted from the start of each line.
#pragma once

#include <string>

namespace platform {

std::string TabsAsSpaces(const std::string& text);

} // namespace platform
