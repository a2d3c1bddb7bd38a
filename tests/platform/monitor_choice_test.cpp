// Which monitor the program covers, from the monitors and the pointer.
#include <gtest/gtest.h>

#include "platform/placement/monitor_choice.h"

namespace {

using platform::MonitorRect;

TEST(MonitorChoice, ThePointersMonitorElseThePrimaryElseTheFirst) {
    // Each monitor is x, y, width, height and a primary flag; in split only the right monitor is
    // primary, and stacked has no primary.
    const std::vector<MonitorRect> split = {{0, 0, 1280, 1024, false}, {1280, 0, 1280, 1024, true}};
    const std::vector<MonitorRect> stacked = {{0, 0, 1920, 1080, false}, {0, 1080, 1920, 1080, false}};
    struct Case {
        const char* name;
        const std::vector<MonitorRect>* monitors;
        bool hasPointer;
        int x, y;
        int want;
    };
    const std::vector<MonitorRect> none;
    // The seam cases show that a monitor owns its left and top edges but not its right and bottom
    // ones: x = 1280 falls on the right monitor and 1279 on the left; -1 means no monitor.
    const Case cases[] = {
        {"pointer on the left monitor", &split, true, 10, 10, 0},
        {"pointer on the seam's right side", &split, true, 1280, 512, 1},
        {"pointer on the last column of the left", &split, true, 1279, 1023, 0},
        {"no pointer: the primary", &split, false, 10, 10, 1},
        {"pointer off every monitor: the primary", &split, true, 5000, 10, 1},
        {"no primary: the first", &stacked, false, 0, 0, 0},
        {"pointer below the seam", &stacked, true, 5, 1080, 1},
        {"no monitors", &none, true, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ChooseMonitor(*c.monitors, c.hasPointer, c.x, c.y), c.want) << c.name;
}

} // namespace
