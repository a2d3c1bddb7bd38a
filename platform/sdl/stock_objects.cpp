#include "platform/sdl/stock_objects.h"

namespace {

constexpr int kStockObjectCount = 20;
char g_stockObjects[kStockObjectCount];

} // namespace

namespace platform {

bool StockBrushColour(HBRUSH brush, uint8_t rgb[3]) {
    // White, light grey, grey, dark grey and black brushes come first among
    // the stock objects; the null brush follows and paints nothing.
    static const uint8_t kGreys[] = {255, 192, 128, 64, 0};
    const auto* object = reinterpret_cast<const char*>(brush);
    if (object < g_stockObjects || object >= g_stockObjects + sizeof kGreys) return false;
    rgb[0] = rgb[1] = rgb[2] = kGreys[object - g_stockObjects];
    return true;
}

} // namespace platform

HGDIOBJ GetStockObject(int i) {
    if (i < 0 || i >= kStockObjectCount) return nullptr;
    return &g_stockObjects[i];
}
