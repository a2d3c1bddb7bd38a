// The console's ceiling for showing the program's frames: what a process
// that does nothing but present reaches on the same DRM device. The first
// connected output in its preferred mode, three XRGB8888 dumb buffers, one
// memcpy of a private frame of the mode's size into the next free buffer,
// then a page flip to it as soon as the last has completed (the same mailbox
// as the program's "kms" back ends, without its scaler). Plain libdrm and
// nothing of the program's own; it takes the device itself, so it runs as
// root on a VT no one else drives (the VM's scenarios, a machine's spare VT
// with its display server stopped).
// With --same-work it first does the work of the program's frame before each
// frame is written: the background's copy into a 640x480 16-bit work buffer
// and one read-modify-write pass over it (a half-strength blend with a
// colour, as the translucent fill is), then writes that frame into the
// buffer as the program's back ends do: at 640x480 converted to XRGB8888
// straight into the buffer by a plain loop; on a larger mode scaled into the
// mode's largest 4:3 rectangle by the program's own scaler (platform/scaler,
// at the level the program would choose), into memory of its own and copied
// out row by row, since the mapping may be uncached. The scaling is the one
// thing of the program's here: a pair then differs by what the program does
// around the same work, not by two ways of scaling.
// Counts the frames written and the flips completed per second, over a set
// time after a short warm-up, and the process's CPU time per frame.
//   quorvel_kms_bare_presenter [--seconds S] [--device /dev/dri/cardN] [--same-work]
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

#include "bench/bare/frame_work.h"
#include "platform/scaler/frame_scaler.h"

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
    bool sameWork = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--same-work") == 0)
            sameWork = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc)
            device = argv[++i];
        else
            seconds = 0;
    }
    if (!(seconds > 0)) {
        std::fprintf(stderr,
                     "usage: quorvel_kms_bare_presenter [--seconds S (> 0)] [--device /dev/dri/cardN] "
                     "[--same-work]\n");
        return 2;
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

    bare::FrameWork frameWork; // the program's own frame, for --same-work

    // The composed frame into the buffer's largest 4:3 rectangle, centred,
    // written and never read.
    const scaler::FrameRect fit =
        scaler::FitFrame(bare::FrameWork::kWidth, bare::FrameWork::kHeight, mode.hdisplay, mode.vdisplay);
    const uint32_t rectW = fit.width, rectH = fit.height, rectX = fit.x, rectY = fit.y;
    const bool oneToOne = rectW == bare::FrameWork::kWidth && rectH == bare::FrameWork::kHeight;
    scaler::FrameScaler frameScaler;
    std::vector<uint32_t> scaled(static_cast<size_t>(rectW) * rectH);
    if (!oneToOne && !frameScaler.Configure(bare::FrameWork::kWidth, bare::FrameWork::kHeight, true, rectW, rectH, {}))
        return Fail("the scaler refused the mode");
    auto writeFrame = [&](const Buffer& b) {
        const uint16_t* pixels = frameWork.Pixels();
        uint8_t* rect = b.map + static_cast<size_t>(rectY) * b.pitch + size_t(rectX) * 4;
        if (!oneToOne) {
            frameScaler.ScaleRect(pixels, bare::FrameWork::kWidth * 2, scaled.data(), int(rectW) * 4);
            for (uint32_t y = 0; y < rectH; ++y)
                std::memcpy(rect + size_t(y) * b.pitch, &scaled[size_t(y) * rectW], size_t(rectW) * 4);
            return;
        }
        for (uint32_t y = 0; y < rectH; ++y) {
            const uint16_t* from = pixels + size_t(y) * rectW;
            auto* to = reinterpret_cast<uint32_t*>(rect + size_t(y) * b.pitch);
            for (uint32_t x = 0; x < rectW; ++x) {
                const uint32_t p = from[x];
                const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, bl = p & 31;
                to[x] = (r << 19 | (r >> 2) << 16) | (g << 10 | (g >> 4) << 8) | (bl << 3 | bl >> 2);
            }
        }
    };

    Flips flips;
    drmEventContext context{};
    context.version = 2;
    context.page_flip_handler = OnFlip;
    int written = -1; // the newest finished frame not flipped to yet
    const double start = Seconds(CLOCK_MONOTONIC);
    double measureFrom = 0, cpuFrom = 0;
    unsigned flipsFrom = 0;
    unsigned long long frames = 0, framesFrom = 0;
    for (;;) {
        const double now = Seconds(CLOCK_MONOTONIC) - start;
        if (!measureFrom && now >= kWarmUpSeconds) {
            measureFrom = now;
            cpuFrom = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            flipsFrom = flips.done;
            framesFrom = frames;
        }
        if (measureFrom && now >= measureFrom + seconds) break;
        pollfd ready{fd, POLLIN, 0};
        while (poll(&ready, 1, 0) == 1) drmHandleEvent(fd, &context);
        int next = -1;
        for (int i = 0; i < 3 && next < 0; ++i)
            if (i != flips.front && i != flips.pending) next = i;
        if (sameWork) {
            frameWork.Compose();
            writeFrame(buffers[next]);
        } else {
            for (uint32_t y = 0; y < mode.vdisplay; ++y)
                std::memcpy(buffers[next].map + static_cast<size_t>(y) * buffers[next].pitch, &frame[y * rowBytes],
                            rowBytes);
        }
        written = next;
        ++frames;
        if (flips.pending < 0) {
            if (drmModePageFlip(fd, crtc, buffers[written].fb, DRM_MODE_PAGE_FLIP_EVENT, &flips) != 0)
                return Fail(std::string("the page flip was refused: ") + std::strerror(errno));
            flips.pending = written;
        }
    }
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuFrom;
    const unsigned counted = flips.done - flipsFrom;
    const unsigned long long writtenFrames = frames - framesFrom;
    const double hz = mode.htotal && mode.vtotal ? mode.clock * 1000.0 / (double(mode.htotal) * mode.vtotal) : 0;
    std::printf(
        "{\"frames_per_second\":%.1f,\"cpu_ms_per_frame\":%.4f,\"flips_per_second\":%.1f,"
        "\"mode\":\"%ux%u\",\"refresh_hz\":%.2f,\"same_work\":%s}\n",
        double(writtenFrames) / seconds, writtenFrames ? cpu * 1000.0 / double(writtenFrames) : 0.0, counted / seconds,
        mode.hdisplay, mode.vdisplay, hz, sameWork ? "true" : "false");
    if (saved)
        drmModeSetCrtc(fd, saved->crtc_id, saved->buffer_id, saved->x, saved->y, &connector->connector_id, 1,
                       &saved->mode);
    return 0;
}
