// The one description of a window's pixels (the X visual's, SDL's, a
// shared-memory image's or a Wayland buffer's, all read into this), the
// frame's two 16-bit layouts spelled once, and the one check of whether
// frames can be shown in a format: asked by SetDisplayMode before it takes
// the screen, and by the presenter before a back end writes a pixel. How a
// window's format is read is in sdl/window_format.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scaler/frame_scaler.h"
#include "platform/screen_layout.h" // ScreenFormat, kRgb565, kRgb555, kXrgb8888

namespace platform {

// The frame's own 16-bit layout, stored as the frame stores it: the window
// can then hold the frame with no conversion (the depth does not matter).
bool StoresFrameLayout(const ScreenFormat& format, bool rgb565);
// How the scaler writes this format: 16-bit RGB565/RGB555, or 32-bit words
// with 8- or 10-bit channels in any order. False, with the reason in
// `whyNot`, for anything else.
bool OutputFormatFor(const ScreenFormat& format, scaler::OutputFormat* out, std::string* whyNot = nullptr);
// "16 bits per pixel (RGB565)", "24-bit true colour", ... for messages.
std::string DescribeScreenFormat(const ScreenFormat& format);

} // namespace platform
