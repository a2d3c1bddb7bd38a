// The console's record among the window systems
// (window_system/window_systems.h): its probe, SDL's dummy driver, and the
// hooks through which the layer reaches the console unit (console.h).
#pragma once

#include "platform/window_system/window_systems.h"

namespace platform {

const WindowSystemRecord& ConsoleRecord();

} // namespace platform
