// Wayland's record among the window systems (window_system/window_systems.h):
// its probe, SDL's driver, and the hooks through which the layer reaches the
// compositor.
#pragma once

#include "platform/window_system/window_systems.h"

namespace platform {

const WindowSystemRecord& WaylandRecord();

} // namespace platform
