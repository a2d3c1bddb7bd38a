// Ends with 0 once the Wayland compositor named by WAYLAND_DISPLAY has
// answered a round trip, 1 when it cannot be reached: a compositor makes its
// socket before it serves it, and a test starts its clients only after.
#include <wayland-client.h>

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 1;
    const int answered = wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return answered < 0 ? 1 : 0;
}
