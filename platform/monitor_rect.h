// A monitor as the placement sees it, wherever the list came from (a window
// system's own, or SDL's displays).
#pragma once

namespace platform {

struct MonitorRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool primary = false;
};

} // namespace platform
