/*
 * Turns the window's class brush into RGB through StockBrushColour and passes it to the current
 * window system's paintBackground hook. Without an SDL window, a known class, a stock colour or
 * that hook, it does nothing.
 */
#include "platform/sdl/window_look.h"

#include "platform/sdl/stock_objects.h"
#include "platform/window_system/video_driver.h"

namespace platform {

void ApplyClassBrush(const Window& window) {
    const WindowClass* windowClass = FindClass(window.className.c_str());
    uint8_t rgb[3];
    if (!window.sdl || !windowClass || !StockBrushColour(windowClass->fields.hbrBackground, rgb)) return;
    const WindowSystemRecord* system = CurrentSystemRecord();
    if (system && system->paintBackground) system->paintBackground(window.sdl, rgb[0], rgb[1], rgb[2]);
}

} // namespace platform
