// A Wayland compositor's ceiling for showing the program's frames: what a
// client that does nothing but present reaches on the same compositor. A
// full-screen toplevel and a ring of three wl_shm buffers, each frame drawn
// into any one the compositor has let go (wl_buffer.release; no frame
// callbacks) and committed at once, as the program's own back ends do, so
// that a compositor that keeps the buffer it drew until its next repaint
// does not hold the client to its refresh; in one of two modes:
//   copy     buffers of the output's size in XRGB8888, one memcpy of a
//            private frame of that size into each before its commit;
//   compose  640x480 RGB565 buffers that the compositor scales to the output
//            (wp_viewporter), and before each commit the frame's own
//            composition work: the background copied in, then one
//            read-modify-write pass over it (a half-and-half blend with red,
//            as the program's tint), so that the program's "wayland" back end
//            can be set against a client doing the same work with nothing
//            of the program's around it.
// Commits the compositor let go per second, over a set time after a short
// warm-up, and the process's CPU time per commit.
//   quorvel_wayland_bare_presenter [--seconds S] [--mode copy|compose]
// Prints one JSON object on a line; exits 1 with the reason on stderr when
// it cannot measure (no compositor, no wl_shm, no viewporter for compose).
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

constexpr double kWarmUpSeconds = 0.3;
constexpr int kFrameW = 640, kFrameH = 480;

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "quorvel_wayland_bare_presenter: %s\n", why.c_str());
    return 1;
}

struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wp_viewporter* viewporter = nullptr;
    wl_output* output = nullptr;
    int width = 0, height = 0;
    // The output's mode: a full-screen window's size before the compositor
    // says it (sway sizes a window only once it is mapped).
    int outputWidth = 0, outputHeight = 0;
    bool configured = false;
    bool closed = false;
};

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {
}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* c = static_cast<Client*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        c->outputWidth = width;
        c->outputHeight = height;
    }
}
void OutputDone(void*, wl_output*) {}
void OutputScale(void*, wl_output*, int32_t) {}
void OutputText(void*, wl_output*, const char*) {}
const wl_output_listener kOutput = {OutputGeometry, OutputMode, OutputDone, OutputScale, OutputText, OutputText};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* c = static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        c->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        c->shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0 && !c->output) {
        c->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        wl_output_add_listener(c->output, &kOutput, c);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0)
        c->viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistry = {Global, GlobalRemove};

void Ping(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener kShell = {Ping};

void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Client*>(data)->configured = true;
}
const xdg_surface_listener kSurface = {SurfaceConfigure};

void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto* c = static_cast<Client*>(data);
    if (width > 0 && height > 0) {
        c->width = width;
        c->height = height;
    }
}
void ToplevelClose(void* data, xdg_toplevel*) { static_cast<Client*>(data)->closed = true; }
void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {ToplevelConfigure, ToplevelClose, ToplevelBounds, ToplevelCapabilities};

struct Buffer {
    wl_buffer* buffer = nullptr;
    uint8_t* pixels = nullptr;
    bool busy = false;
};
void Released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBuffer = {Released};

constexpr int kBuffers = 3;

bool MakeBuffers(wl_shm* shm, int width, int height, int bytesPerPixel, uint32_t format, Buffer* buffers) {
    const int stride = width * bytesPerPixel;
    const size_t one = size_t(stride) * size_t(height);
    const int fd = memfd_create("bare-frames", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(kBuffers * one)) != 0) return false;
    void* map = mmap(nullptr, kBuffers * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return false;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(kBuffers * one));
    close(fd);
    for (int i = 0; i < kBuffers; ++i) {
        buffers[i].pixels = static_cast<uint8_t*>(map) + one * size_t(i);
        buffers[i].buffer = wl_shm_pool_create_buffer(pool, int32_t(one * size_t(i)), width, height, stride, format);
        wl_buffer_add_listener(buffers[i].buffer, &kBuffer, &buffers[i]);
    }
    wl_shm_pool_destroy(pool);
    return true;
}

// Half the pixel and half pure red, two RGB565 pixels per 32-bit word (the
// buffers are page-aligned); a loop the compiler turns into vector code, as
// the program's own fill is. Kept out of main, which GCC compiles as code
// run once (no vector loop there).
__attribute__((noinline)) void Tint(uint8_t* pixels, size_t bytes) {
    constexpr uint32_t kHalfMask = 0x7BEF7BEF, kHalfRed = 0x78007800;
    auto* words = reinterpret_cast<uint32_t*>(pixels);
    const size_t count = bytes / 4;
    for (size_t i = 0; i < count; ++i) words[i] = ((words[i] >> 1) & kHalfMask) + kHalfRed;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 3.0;
    bool compose = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::strtod(argv[++i], nullptr);
        } else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
            const char* mode = argv[++i];
            if (std::strcmp(mode, "compose") != 0 && std::strcmp(mode, "copy") != 0) seconds = 0;
            compose = std::strcmp(mode, "compose") == 0;
        } else {
            seconds = 0;
        }
    }
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: quorvel_wayland_bare_presenter [--seconds S (> 0)] [--mode copy|compose]\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return Fail("no Wayland compositor answers");
    Client c;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &c);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display); // the output's mode
    if (!c.compositor || !c.shm || !c.shell) return Fail("the compositor lacks wl_shm or xdg_wm_base");
    if (compose && !c.viewporter) return Fail("the compositor has no wp_viewporter");
    xdg_wm_base_add_listener(c.shell, &kShell, &c);
    wl_surface* surface = wl_compositor_create_surface(c.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(c.shell, surface);
    xdg_surface_add_listener(shellSurface, &kSurface, &c);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, &c);
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
    wl_surface_commit(surface);
    while (!c.configured && wl_display_dispatch(display) >= 0) {}
    if (c.width <= 0) {
        c.width = c.outputWidth;
        c.height = c.outputHeight;
    }
    if (!c.configured || c.width <= 0) return Fail("the compositor gave the window no size");

    const int width = compose ? kFrameW : c.width, height = compose ? kFrameH : c.height;
    const int bytesPerPixel = compose ? 2 : 4;
    Buffer buffers[kBuffers];
    if (!MakeBuffers(c.shm, width, height, bytesPerPixel, compose ? WL_SHM_FORMAT_RGB565 : WL_SHM_FORMAT_XRGB8888,
                     buffers))
        return Fail("no shared memory for the buffers");
    if (compose) {
        wp_viewport* viewport = wp_viewporter_get_viewport(c.viewporter, surface);
        wp_viewport_set_destination(viewport, c.width, c.height);
    }
    const size_t bytes = size_t(width) * size_t(height) * size_t(bytesPerPixel);
    std::unique_ptr<uint8_t[]> frame(new uint8_t[bytes]);
    for (size_t i = 0; i < bytes; ++i) frame[i] = static_cast<uint8_t>(i * 7 + (i >> 12));

    const double timedFrom = Seconds(CLOCK_MONOTONIC) + kWarmUpSeconds;
    double first = 0, last = 0, cpuFirst = 0, cpuLast = 0;
    long long commits = -1, allCommits = 0;
    int shown = -1, next = -1;
    while (!c.closed) {
        // Any buffer let go but the one committed last, in turn where
        // several are; the releases already read are dispatched first.
        if (wl_display_dispatch_pending(display) < 0) return Fail("the compositor went away");
        for (;;) {
            for (int step = 1; step <= kBuffers && next < 0; ++step) {
                const int i = (shown + step + kBuffers) % kBuffers;
                if (i != shown && !buffers[i].busy) next = i;
            }
            if (next >= 0) break;
            if (wl_display_dispatch(display) < 0) return Fail("the compositor went away");
        }
        Buffer& b = buffers[next];
        std::memcpy(b.pixels, frame.get(), bytes);
        if (compose) Tint(b.pixels, bytes);
        wl_surface_attach(surface, b.buffer, 0, 0);
        wl_surface_damage_buffer(surface, 0, 0, width, height);
        wl_surface_commit(surface);
        b.busy = true;
        wl_display_flush(display);
        ++allCommits;
        const double now = Seconds(CLOCK_MONOTONIC);
        if (now >= timedFrom) {
            if (commits < 0) {
                first = now;
                cpuFirst = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            }
            ++commits;
            last = now;
            if (last - first >= seconds) {
                cpuLast = Seconds(CLOCK_PROCESS_CPUTIME_ID);
                break;
            }
        }
        shown = next;
        next = -1;
    }
    if (c.closed) return Fail("the compositor closed the window");
    std::printf(
        "{\"output\": \"%dx%d\", \"buffer\": \"%dx%dx%d\", \"mode\": \"%s\", \"seconds\": %.3f, "
        "\"commits\": %lld, \"commits_per_second\": %.1f, \"cpu_us_per_commit\": %.1f, \"all_commits\": %lld}\n",
        c.width, c.height, width, height, bytesPerPixel * 8, compose ? "compose" : "copy", last - first, commits,
        commits / (last - first), (cpuLast - cpuFirst) * 1e6 / double(commits), allCommits);
    wl_display_disconnect(display);
    return 0;
}
