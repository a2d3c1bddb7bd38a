// The console's ceiling for showing the program's frames: what a process
// that does nothing but present reaches on the same DRM device. The first
// connected output in its preferred mode, three XRGB8888 dumb buffers, one
// memcpy of a private frame of the mode's size into the next free buffer,
// then a page flip to it as soon as the last has completed (the same mailbox
// as the program's "kms" back ends, without its scaler). Plain libdrm and
// nothing of the program's own; it takes the device itself, so it runs as
// root on a VT no one else drives (the VM's scenarios, a machine's spare VT
// with its display server stopped).
// Counts completed flips per second, over a set time after a short warm-up,
// and the process's CPU time per flip.
//   quorvel_kms_bare_presenter [--seconds S] [--device /dev/dri/cardN]
// Prints one JSON object on a line; exits 1 with the reason on stderr when
// it cannot measure.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr double kWarmUpSeconds = 0.3;

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "quorvel_kms_bare_presenter: %s\n", why.c_str());
    return 1;
}

struct Buffer {
    uint32_t handle = 0, fb = 0, pitch = 0;
    uint64_t size = 0;
    uint8_t* map = nullptr;
};

struct Flips {
    int front = 0, pending = -1;
    unsigned done = 0;
};

void OnFlip(int, unsigned int, unsigned int, unsigned int, void* data) {
    auto* flips = static_cast<Flips*>(data);
    flips->front = flips->pending;
    flips->pending = -1;
    ++flips->done;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 3;
    std::string device = "/dev/dri/card0";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--device") == 0) device = argv[i + 1];
    }
    const int fd = open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return Fail(device + ": " + std::strerror(errno));
    drmModeRes* resources = drmModeGetResources(fd);
    if (!resources) return Fail(device + " drives no display");
    drmModeConnector* connector = nullptr;
    for (int i = 0; i < resources->count_connectors && !connector; ++i) {
        drmModeConnector* c = drmModeGetConnector(fd, resources->connectors[i]);
        if (c && c->connection == DRM_MODE_CONNECTED && c->count_modes > 0)
            connector = c;
        else if (c)
            drmModeFreeConnector(c);
    }
    if (!connector) return Fail("no connected output");
    drmModeModeInfo mode = connector->modes[0];
    for (int m = 0; m < connector->count_modes; ++m)
        if (connector->modes[m].type & DRM_MODE_TYPE_PREFERRED) mode = connector->modes[m];
    uint32_t crtc = 0;
    if (drmModeEncoder* encoder = drmModeGetEncoder(fd, connector->encoder_id)) {
        crtc = encoder->crtc_id;
        drmModeFreeEncoder(encoder);
    }
    for (int e = 0; e < connector->count_encoders && !crtc; ++e)
        if (drmModeEncoder* encoder = drmModeGetEncoder(fd, connector->encoders[e])) {
            for (int c = 0; c < resources->count_crtcs && !crtc; ++c)
                if (encoder->possible_crtcs & (1u << c)) crtc = resources->crtcs[c];
            drmModeFreeEncoder(encoder);
        }
    if (!crtc) return Fail("no CRTC for the output");
    drmModeCrtc* saved = drmModeGetCrtc(fd, crtc);

    Buffer buffers[3];
    for (Buffer& b : buffers) {
        drm_mode_create_dumb create{};
        create.width = mode.hdisplay;
        create.height = mode.vdisplay;
        create.bpp = 32;
        if (drmIoctl(fd, DRM_IOCTL_MODE_CREATE_DUMB, &create) != 0) return Fail("no dumb buffer");
        b.handle = create.handle;
        b.pitch = create.pitch;
        b.size = create.size;
        if (drmModeAddFB(fd, mode.hdisplay, mode.vdisplay, 24, 32, b.pitch, b.handle, &b.fb) != 0)
            return Fail("the buffer was refused for scan-out");
        drm_mode_map_dumb map{};
        map.handle = b.handle;
        if (drmIoctl(fd, DRM_IOCTL_MODE_MAP_DUMB, &map) != 0) return Fail("no mapping");
        void* memory = mmap(nullptr, b.size, PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(map.offset));
        if (memory == MAP_FAILED) return Fail("no mapping");
        b.map = static_cast<uint8_t*>(memory);
    }
    if (drmModeSetCrtc(fd, crtc, buffers[0].fb, 0, 0, &connector->connector_id, 1, &mode) != 0)
        return Fail(std::string("the mode could not be set: ") + std::strerror(errno));

    // A private frame of the mode's size: a gradient, so that it is no page
    // of zeros the kernel could share.
    const size_t rowBytes = static_cast<size_t>(mode.hdisplay) * 4;
    std::vector<uint8_t> frame(rowBytes * mode.vdisplay);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);

    Flips flips;
    drmEventContext context{};
    context.version = 2;
    context.page_flip_handler = OnFlip;
    int written = -1; // the newest finished frame not flipped to yet
    const double start = Seconds(CLOCK_MONOTONIC);
    double measureFrom = 0, cpuFrom = 0;
    unsigned flipsFrom = 0;
    for (;;) {
        const double now = Seconds(CLOCK_MONOTONIC) - start;
        if (!measureFrom && now >= kWarmUpSeconds) {
            measureFrom = now;
            cpuFrom = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            flipsFrom = flips.done;
        }
        if (measureFrom && now >= measureFrom + seconds) break;
        pollfd ready{fd, POLLIN, 0};
        while (poll(&ready, 1, 0) == 1) drmHandleEvent(fd, &context);
        int next = -1;
        for (int i = 0; i < 3 && next < 0; ++i)
            if (i != flips.front && i != flips.pending) next = i;
        for (uint32_t y = 0; y < mode.vdisplay; ++y)
            std::memcpy(buffers[next].map + static_cast<size_t>(y) * buffers[next].pitch, &frame[y * rowBytes],
                        rowBytes);
        written = next;
        if (flips.pending < 0) {
            if (drmModePageFlip(fd, crtc, buffers[written].fb, DRM_MODE_PAGE_FLIP_EVENT, &flips) != 0)
                return Fail(std::string("the page flip was refused: ") + std::strerror(errno));
            flips.pending = written;
        }
    }
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuFrom;
    const unsigned counted = flips.done - flipsFrom;
    const double hz = mode.htotal && mode.vtotal ? mode.clock * 1000.0 / (double(mode.htotal) * mode.vtotal) : 0;
    std::printf("{\"flips_per_second\":%.1f,\"cpu_ms_per_flip\":%.4f,\"mode\":\"%ux%u\",\"refresh_hz\":%.2f}\n",
                counted / seconds, counted ? cpu * 1000.0 / counted : 0.0, mode.hdisplay, mode.vdisplay, hz);
    if (saved)
        drmModeSetCrtc(fd, saved->crtc_id, saved->buffer_id, saved->x, saved->y, &connector->connector_id, 1,
                       &saved->mode);
    return 0;
}
