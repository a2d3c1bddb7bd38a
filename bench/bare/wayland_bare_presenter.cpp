// A Wayland compositor's ceiling for showing the program's frames: what a
// client that does nothing but present reaches on the same compositor. A
// full-screen toplevel and a ring of three wl_shm buffers, each frame drawn
// into any one the compositor has let go (wl_buffer.release; no frame
// callbacks) and committed at once, as the program's own back ends do, so
// that a compositor that keeps the buffer it drew until its next repaint
// does not hold the client to its refresh; in one of these modes:
//   copy     buffers of the output's size in XRGB8888, one memcpy of a
//            private frame of that size into each before its commit;
//   compose  640x480 RGB565 buffers that the compositor scales to the output
//            (wp_viewporter), and before each commit the frame's own
//            composition work: the background copied into a private frame,
//            one read-modify-write pass over it (a half-and-half blend with
//            red, as the program's tint), then that frame copied into the
//            buffer: the program's "wayland" back end with nothing of the
//            program's around it;
//   convert  the same work into a private 640x480 RGB565 frame, then that
//            frame converted into 640x480 XRGB8888 buffers that the
//            compositor scales: "wayland-xrgb8888", where RGB565 is not
//            offered (KWin);
//   scale    the same work, then the frame scaled (nearest pixel, aspect
//            kept, black bars) into XRGB8888 buffers of the output's size:
//            "wayland-scaled", where the compositor scales nothing (cage);
//   match    whichever of the last three the program's back end would be
//            on this compositor (bench/bare/wayland_bare_mode.h).
// Commits the compositor let go per second, over a set time after a short
// warm-up (and over the same time from the first commit, as the program's
// summary counts from its first frame), and the process's CPU time per
// commit.
//   quorvel_wayland_bare_presenter [--seconds S] [--mode copy|compose|convert|scale|match]
// Prints one JSON object on a line (with the mode taken and the program's
// back end it stands beside); exits 1 with the reason on stderr when it
// cannot measure (no compositor, no wl_shm, no viewporter or no format for
// the mode).
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare/frame_work.h"
#include "bench/bare/wayland_bare_mode.h"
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
    bool subsurfaces = false;
    wl_output* output = nullptr;
    int width = 0, height = 0;
    // The output's mode: a full-screen window's size before the compositor
    // says it (sway sizes a window only once it is mapped).
    int outputWidth = 0, outputHeight = 0;
    bool rgb565 = false, xrgb8888 = false;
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

void ShmFormat(void* data, wl_shm*, uint32_t format) {
    auto* c = static_cast<Client*>(data);
    if (format == WL_SHM_FORMAT_RGB565) c->rgb565 = true;
    if (format == WL_SHM_FORMAT_XRGB8888) c->xrgb8888 = true;
}
const wl_shm_listener kShm = {ShmFormat};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* c = static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        c->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        wl_shm_add_listener(c->shm, &kShm, c);
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0)
        c->subsurfaces = true;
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

// One RGB565 pixel as an XRGB8888 word, each channel widened by repeating
// its top bits (as the program's scaler widens them).
inline uint32_t Widen(uint16_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// The frame converted pixel for pixel ("convert"), in a loop the compiler
// turns into vector code.
__attribute__((noinline)) void Convert(const uint16_t* __restrict from, uint32_t* __restrict to, size_t count) {
    for (size_t i = 0; i < count; ++i) to[i] = Widen(from[i]);
}

// The frame scaled into a rectangle of the buffer ("scale"): each buffer
// pixel the nearest frame pixel. Each frame row shown is converted once (as
// in "convert") and its pixels picked from there; a buffer row that shows
// the same frame row as the one above it is copied from there. The bars
// around the rectangle are the buffers' zeroed memory, black, never written.
struct NearestScale {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<int> column; // the frame column of each rectangle column
    std::vector<int> row;    // the frame row of each rectangle row
    std::vector<uint32_t> converted = std::vector<uint32_t>(kFrameW);

    NearestScale(int bufferWidth, int bufferHeight) {
        // The frame's aspect kept, centred.
        if (int64_t(bufferWidth) * kFrameH >= int64_t(bufferHeight) * kFrameW) {
            height = bufferHeight;
            width = int(int64_t(bufferHeight) * kFrameW / kFrameH);
        } else {
            width = bufferWidth;
            height = int(int64_t(bufferWidth) * kFrameH / kFrameW);
        }
        x = (bufferWidth - width) / 2;
        y = (bufferHeight - height) / 2;
        for (int i = 0; i < width; ++i) column.push_back(int(int64_t(i) * kFrameW / width));
        for (int i = 0; i < height; ++i) row.push_back(int(int64_t(i) * kFrameH / height));
    }
};

__attribute__((noinline)) void Scale(NearestScale& s, const uint16_t* frame, uint32_t* to, int pitchWords) {
    for (int i = 0; i < s.height; ++i) {
        uint32_t* line = to + size_t(s.y + i) * size_t(pitchWords) + s.x;
        if (i > 0 && s.row[i] == s.row[i - 1]) {
            std::memcpy(line, line - pitchWords, size_t(s.width) * 4);
            continue;
        }
        Convert(frame + size_t(s.row[i]) * kFrameW, s.converted.data(), kFrameW);
        const uint32_t* from = s.converted.data();
        const int* column = s.column.data();
        for (int j = 0; j < s.width; ++j) line[j] = from[column[j]];
    }
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 3.0;
    bare::WaylandMode mode = bare::WaylandMode::Copy;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::strtod(argv[++i], nullptr);
        } else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
            if (!bare::ParseMode(argv[++i], &mode)) seconds = 0;
        } else {
            seconds = 0;
        }
    }
    if (!(seconds > 0)) {
        std::fprintf(stderr,
                     "usage: quorvel_wayland_bare_presenter [--seconds S (> 0)] "
                     "[--mode copy|compose|convert|scale|match]\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return Fail("no Wayland compositor answers");
    Client c;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &c);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display); // the output's mode, the buffer formats
    if (!c.compositor || !c.shm || !c.shell) return Fail("the compositor lacks wl_shm or xdg_wm_base");
    if (mode == bare::WaylandMode::Match) {
        mode = bare::MatchingMode({c.rgb565, c.xrgb8888, c.viewporter && c.subsurfaces});
        if (mode == bare::WaylandMode::Match) return Fail("no mode matches the program's back end here");
    }
    const bool composes = mode != bare::WaylandMode::Copy;
    const bool scaledByCompositor = mode == bare::WaylandMode::Compose || mode == bare::WaylandMode::Convert;
    if (scaledByCompositor && !c.viewporter) return Fail("the compositor has no wp_viewporter");
    if (mode == bare::WaylandMode::Compose ? !c.rgb565 : !c.xrgb8888)
        return Fail(std::string("the compositor takes no buffers of the format of mode ") + bare::ModeName(mode));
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

    const int width = scaledByCompositor ? kFrameW : c.width, height = scaledByCompositor ? kFrameH : c.height;
    const int bytesPerPixel = mode == bare::WaylandMode::Compose ? 2 : 4;
    Buffer buffers[kBuffers];
    if (!MakeBuffers(c.shm, width, height, bytesPerPixel,
                     bytesPerPixel == 2 ? WL_SHM_FORMAT_RGB565 : WL_SHM_FORMAT_XRGB8888, buffers))
        return Fail("no shared memory for the buffers");
    if (scaledByCompositor) {
        wp_viewport* viewport = wp_viewporter_get_viewport(c.viewporter, surface);
        wp_viewport_set_destination(viewport, c.width, c.height);
    }
    const size_t bytes = size_t(width) * size_t(height) * size_t(bytesPerPixel);
    // The picture copy puts into the whole buffer with each frame.
    const size_t pictureBytes = composes ? 0 : bytes;
    std::unique_ptr<uint8_t[]> picture(new uint8_t[pictureBytes]);
    for (size_t i = 0; i < pictureBytes; ++i) picture[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    // The frame the composing modes make, before it goes into a buffer.
    bare::FrameWork frame;
    NearestScale scale(width, height);

    const double timedFrom = Seconds(CLOCK_MONOTONIC) + kWarmUpSeconds;
    // The commits of the first S seconds from the first commit, as the
    // program's summary counts its frames over S seconds from its first: a
    // compositor that holds the buffers at the window's start (mutter, after
    // another window, for about a second) holds them through the warm-up
    // too, and a rate over the whole run, longer by the warm-up and the
    // hold, would weigh that hold less than the program's does.
    double firstCommit = 0;
    long long commitsInFirstSeconds = 0;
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
        if (composes) frame.Compose();
        switch (mode) {
        case bare::WaylandMode::Copy:
            std::memcpy(b.pixels, picture.get(), bytes);
            break;
        case bare::WaylandMode::Compose:
            // Composed in a frame of its own and then copied in, as the
            // program composes off screen and copies into its back buffer
            // (and as the X11 bare presenter's --same-work does).
            std::memcpy(b.pixels, frame.Pixels(), bare::FrameWork::kBytes);
            break;
        case bare::WaylandMode::Convert:
            Convert(frame.Pixels(), reinterpret_cast<uint32_t*>(b.pixels), size_t(kFrameW) * kFrameH);
            break;
        default:
            Scale(scale, frame.Pixels(), reinterpret_cast<uint32_t*>(b.pixels), width);
            break;
        }
        wl_surface_attach(surface, b.buffer, 0, 0);
        wl_surface_damage_buffer(surface, 0, 0, width, height);
        wl_surface_commit(surface);
        b.busy = true;
        wl_display_flush(display);
        const double now = Seconds(CLOCK_MONOTONIC);
        if (allCommits++ == 0) firstCommit = now;
        if (now - firstCommit <= seconds) ++commitsInFirstSeconds;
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
        "{\"output\": \"%dx%d\", \"buffer\": \"%dx%dx%d\", \"mode\": \"%s\", \"beside\": \"%s\", "
        "\"seconds\": %.3f, \"commits\": %lld, \"commits_per_second\": %.1f, \"cpu_us_per_commit\": %.1f, "
        "\"all_commits\": %lld, \"commits_per_second_from_first_commit\": %.1f}\n",
        c.width, c.height, width, height, bytesPerPixel * 8, bare::ModeName(mode), bare::ProgramBackend(mode),
        last - first, commits, commits / (last - first), (cpuLast - cpuFirst) * 1e6 / double(commits), allCommits,
        double(commitsInFirstSeconds) / seconds);
    wl_display_disconnect(display);
    return 0;
}
