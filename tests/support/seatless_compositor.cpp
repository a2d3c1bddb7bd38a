// A Wayland compositor that answers and offers a compositor and wl_shm but
// no seat, like weston's headless back end: what the program must refuse to
// hand to SDL 2.26 (which crashes on it). Listens on the socket named by its
// one argument (in XDG_RUNTIME_DIR) until it is killed.
#include <wayland-server.h>

#include <cstdio>

namespace {

void BindCompositor(wl_client* client, void*, uint32_t version, uint32_t id) {
    // Bound and never used: the probe only looks.
    wl_resource* resource = wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
    if (!resource) wl_client_post_no_memory(client);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOCKET-NAME\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_create();
    if (!display || wl_display_add_socket(display, argv[1]) != 0 || wl_display_init_shm(display) != 0 ||
        !wl_global_create(display, &wl_compositor_interface, 4, nullptr, BindCompositor)) {
        std::fprintf(stderr, "%s: no socket %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
