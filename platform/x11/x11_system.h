// X11's record among the window systems (window_system/window_systems.h):
// its probe, SDL's x11 driver, and the hooks through which the layer reaches
// the X server past SDL (this folder's Xlib calls).
#pragma once

#include "platform/window_system/window_systems.h"

namespace platform {

const WindowSystemRecord& X11Record();

} // namespace platform
