/*
 * Drives one KMS output with dumb buffers on a device descriptor the caller owns. Open picks a
 * connected connector, its mode and a CRTC, keeps the CRTC's prior state, and makes kBuffers
 * mapped buffers, in RGB565 where the device takes it, otherwise XRGB8888. SetMode shows buffer 0.
 * NextBuffer and Submit then hand frames out and queue them through four indices: front_ (shown),
 * pending_ (flip in flight), waiting_ (finished, not yet flipped) and writing_. HandleEvents runs
 * OnFlip to move them along. Close waits briefly for a flip in flight, restores the saved CRTC and
 * frees the buffers.
 */
#include "platform/console/drm_output.h"

#include <drm_fourcc.h>
#include <poll.h>
#include <sys/mman.h>
#include <xf86drm.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform::console {

namespace {

// Reads errno when called, so it must come straight after the failing call, before anything else
// can change errno.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Short prefix for connectorName_, e.g. "HDMI-1"; variants of one connector family share a prefix,
// and unlisted types become "Output".
const char* ConnectorTypeName(uint32_t type) {
    switch (type) {
    case DRM_MODE_CONNECTOR_VGA:
        return "VGA";
    case DRM_MODE_CONNECTOR_DVII:
    case DRM_MODE_CONNECTOR_DVID:
    case DRM_MODE_CONNECTOR_DVIA:
        return "DVI";
    case DRM_MODE_CONNECTOR_LVDS:
        return "LVDS";
    case DRM_MODE_CONNECTOR_DisplayPort:
        return "DP";
    case DRM_MODE_CONNECTOR_HDMIA:
    case DRM_MODE_CONNECTOR_HDMIB:
        return "HDMI";
    case DRM_MODE_CONNECTOR_eDP:
        return "eDP";
    case DRM_MODE_CONNECTOR_VIRTUAL:
        return "Virtual";
    default:
        return "Output";
    }
}

} // namespace

// Close returns at once when fd_ is below 0, so an earlier Close makes this one do nothing.
DrmOutput::~DrmOutput() { Close(); }

// The descriptor stays the caller's: Close only forgets it and never closes it.
bool DrmOutput::Open(int fd, std::string* whyNot) {
    fd_ = fd;
    uint64_t dumb = 0;
    if (drmGetCap(fd_, DRM_CAP_DUMB_BUFFER, &dumb) != 0 || !dumb) {
        *whyNot = "the device offers no dumb buffers";
        return false;
    }
    // The primary planes are listed only to a client that asks for them;
    // their formats say whether RGB565 can be scanned out.
    drmSetClientCap(fd_, DRM_CLIENT_CAP_UNIVERSAL_PLANES, 1);
    // The order matters: PickOutput sets mode_'s size and crtcIndex_, which PrimaryPlaneTakes and
    // MakeBuffer read.
    return PickOutput(whyNot) && MakeBuffers(whyNot);
}

bool DrmOutput::PickOutput(std::string* whyNot) {
    drmModeRes* resources = drmModeGetResources(fd_);
    if (!resources) {
        *whyNot = Errno("the device has no display resources");
        return false;
    }
    // A nonzero connectorId_ ends the search, so the first connected connector that also gets a
    // CRTC wins; one with no usable CRTC is passed over.
    for (int i = 0; i < resources->count_connectors && !connectorId_; ++i) {
        drmModeConnector* connector = drmModeGetConnector(fd_, resources->connectors[i]);
        if (!connector) continue;
        if (connector->connection == DRM_MODE_CONNECTED && connector->count_modes > 0) {
            // Its preferred mode, covered whole; the first listed where none is.
            modeInfo_ = connector->modes[0];
            for (int m = 0; m < connector->count_modes; ++m)
                if (connector->modes[m].type & DRM_MODE_TYPE_PREFERRED) {
                    modeInfo_ = connector->modes[m];
                    break;
                }
            // The CRTC already driving it, else the first its encoders can use.
            uint32_t crtc = 0;
            // Reusing the CRTC already behind the connector avoids moving an output; a crtc_id of
            // 0 there leaves the encoder search below to find one.
            if (drmModeEncoder* encoder = drmModeGetEncoder(fd_, connector->encoder_id)) {
                crtc = encoder->crtc_id;
                drmModeFreeEncoder(encoder);
            }
            for (int e = 0; e < connector->count_encoders && !crtc; ++e) {
                drmModeEncoder* encoder = drmModeGetEncoder(fd_, connector->encoders[e]);
                if (!encoder) continue;
                for (int c = 0; c < resources->count_crtcs && !crtc; ++c)
                    if (encoder->possible_crtcs & (1u << c)) crtc = resources->crtcs[c];
                drmModeFreeEncoder(encoder);
            }
            if (crtc) {
                connectorId_ = connector->connector_id;
                crtcId_ = crtc;
                connectorName_ = std::string(ConnectorTypeName(connector->connector_type)) + "-" +
                                 std::to_string(connector->connector_type_id);
                // The index, not the id, is what plane masks use in PrimaryPlaneTakes.
                for (int c = 0; c < resources->count_crtcs; ++c)
                    if (resources->crtcs[c] == crtc) crtcIndex_ = c;
            }
        }
        drmModeFreeConnector(connector);
    }
    drmModeFreeResources(resources);
    if (!connectorId_) {
        *whyNot = "no connected output with a mode and a CRTC for it";
        return false;
    }
    mode_.width = modeInfo_.hdisplay;
    mode_.height = modeInfo_.vdisplay;
    // Restored in Close; where this returns null, nothing is restored.
    saved_ = drmModeGetCrtc(fd_, crtcId_);
    return true;
}

bool DrmOutput::PrimaryPlaneTakes(uint32_t fourcc) const {
    drmModePlaneRes* planes = drmModeGetPlaneResources(fd_);
    if (!planes) return false;
    bool takes = false;
    for (uint32_t i = 0; i < planes->count_planes && !takes; ++i) {
        drmModePlane* plane = drmModeGetPlane(fd_, planes->planes[i]);
        if (!plane) continue;
        // Any plane usable on the chosen CRTC counts; with crtcIndex_ below 0 the answer is false.
        if (crtcIndex_ >= 0 && (plane->possible_crtcs & (1u << crtcIndex_)))
            for (uint32_t f = 0; f < plane->count_formats; ++f) takes = takes || plane->formats[f] == fourcc;
        drmModeFreePlane(plane);
    }
    drmModeFreePlaneResources(planes);
    return takes;
}

// Create, register for scan-out, map: each failure calls FreeBuffer, which undoes only the steps
// already done. The kernel chooses the pitch, which can exceed width times bytes per pixel.
bool DrmOutput::MakeBuffer(Buffer* buffer, bool rgb565, std::string* whyNot) {
    drm_mode_create_dumb create{};
    create.width = static_cast<uint32_t>(mode_.width);
    create.height = static_cast<uint32_t>(mode_.height);
    create.bpp = rgb565 ? 16 : 32;
    if (drmIoctl(fd_, DRM_IOCTL_MODE_CREATE_DUMB, &create) != 0) {
        *whyNot = Errno("no dumb buffer could be made");
        return false;
    }
    buffer->handle = create.handle;
    buffer->pitch = create.pitch;
    buffer->size = create.size;
    // One plane only; the other three entries stay zero, as drmModeAddFB2 expects for single-plane
    // formats.
    const uint32_t handles[4] = {create.handle};
    const uint32_t pitches[4] = {create.pitch};
    const uint32_t offsets[4] = {0};
    if (drmModeAddFB2(fd_, create.width, create.height, rgb565 ? DRM_FORMAT_RGB565 : DRM_FORMAT_XRGB8888, handles,
                      pitches, offsets, &buffer->fb, 0) != 0) {
        *whyNot = Errno("the device refused the buffer for scan-out");
        FreeBuffer(buffer);
        return false;
    }
    drm_mode_map_dumb map{};
    map.handle = create.handle;
    if (drmIoctl(fd_, DRM_IOCTL_MODE_MAP_DUMB, &map) != 0) {
        *whyNot = Errno("the buffer could not be mapped");
        FreeBuffer(buffer);
        return false;
    }
    void* memory = mmap(nullptr, create.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(map.offset));
    if (memory == MAP_FAILED) {
        *whyNot = Errno("the buffer could not be mapped");
        FreeBuffer(buffer);
        return false;
    }
    buffer->map = memory;
    return true; // the kernel hands dumb buffers out zeroed: black
}

// A zero field means that step never happened, and the reset to Buffer{} makes a second call do
// nothing.
void DrmOutput::FreeBuffer(Buffer* buffer) {
    if (buffer->map) munmap(buffer->map, buffer->size);
    if (buffer->fb) drmModeRmFB(fd_, buffer->fb);
    if (buffer->handle) {
        drm_mode_destroy_dumb destroy{};
        destroy.handle = buffer->handle;
        drmIoctl(fd_, DRM_IOCTL_MODE_DESTROY_DUMB, &destroy);
    }
    *buffer = Buffer{};
}

bool DrmOutput::MakeBuffers(std::string* whyNot) {
    // RGB565 where the primary plane scans it out: the frame's own pixels,
    // half the bytes to write. Some devices list it and still refuse it, so
    // the first buffer decides.
    mode_.rgb565 = PrimaryPlaneTakes(DRM_FORMAT_RGB565);
    std::string refused;
    // A refused RGB565 buffer drops its reason and restarts at index 0 in XRGB8888, so the buffers
    // never mix formats; an accepted one is kept and the loop starts at 1.
    if (mode_.rgb565 && !MakeBuffer(&buffers_[0], true, &refused)) mode_.rgb565 = false;
    for (int i = mode_.rgb565 ? 1 : 0; i < kBuffers; ++i)
        if (!MakeBuffer(&buffers_[i], mode_.rgb565, whyNot)) return false;
    return true;
}

double DrmOutput::RefreshHz() const {
    if (!modeInfo_.htotal || !modeInfo_.vtotal) return 0;
    // clock is in kHz: 148500 kHz over 2200 by 1125 gives 148500000 / 2475000 = 60 Hz. Interlacing
    // doubles the field rate and double scan halves it.
    double hz = modeInfo_.clock * 1000.0 / (static_cast<double>(modeInfo_.htotal) * modeInfo_.vtotal);
    if (modeInfo_.flags & DRM_MODE_FLAG_INTERLACE) hz *= 2;
    if (modeInfo_.flags & DRM_MODE_FLAG_DBLSCAN) hz /= 2;
    return hz;
}

std::string DrmOutput::Description() const {
    return connectorName_ + " " + std::to_string(mode_.width) + "x" + std::to_string(mode_.height);
}

DrmOutput::Done DrmOutput::SetMode(std::string* whyNot) {
    // Events already queued are handled while the indices still mean something, then any
    // unreported flips are forgotten.
    HandleEvents();
    // Flips queued before a VT switch may never be reported.
    pending_ = waiting_ = writing_ = -1;
    if (drmModeSetCrtc(fd_, crtcId_, buffers_[0].fb, 0, 0, &connectorId_, 1, &modeInfo_) != 0) {
        if (errno == EACCES || errno == EPERM) {
            *whyNot = "the display device is held by another program";
            // Distinct from Failed so that the caller can wait for the switch back and try again.
            return Done::NotMaster;
        }
        *whyNot = Errno("the mode could not be set");
        return Done::Failed;
    }
    front_ = 0;
    return Done::Yes;
}

void* DrmOutput::NextBuffer(int* pitch) {
    HandleEvents();
    writing_ = -1;
    // The first buffer that is neither shown, in flight nor waiting. Say front_ is 0, pending_ 1,
    // waiting_ 2 and no other buffer exists: none is free, so buffer 2 is taken, and the finished
    // frame in it is overwritten by the newer one.
    for (int i = 0; i < kBuffers && writing_ < 0; ++i)
        if (i != front_ && i != pending_ && i != waiting_) writing_ = i;
    // No buffer free: the frame waiting for its flip is older than this one.
    if (writing_ < 0) {
        writing_ = waiting_;
        waiting_ = -1;
    }
    // Reached only when no buffer is free and none is waiting.
    if (writing_ < 0) return nullptr;
    *pitch = static_cast<int>(buffers_[writing_].pitch);
    return buffers_[writing_].map;
}

DrmOutput::Done DrmOutput::Submit(std::string* whyNot) {
    // A Submit with no buffer handed out does nothing.
    if (writing_ < 0) return Done::Yes;
    const int finished = writing_;
    writing_ = -1;
    // At most one flip is queued at a time; the frame waits here and OnFlip sends it.
    if (pending_ >= 0) {
        waiting_ = finished;
        return Done::Yes;
    }
    if (FlipTo(finished)) return Done::Yes;
    // The seat takes the device away before it says so.
    if (errno == EACCES || errno == EPERM) return Done::NotMaster;
    *whyNot = Errno("the page flip was refused");
    return Done::Failed;
}

bool DrmOutput::FlipTo(int index) {
    // this travels as the event's user data and comes back to OnFlip as data.
    if (drmModePageFlip(fd_, crtcId_, buffers_[index].fb, DRM_MODE_PAGE_FLIP_EVENT, this) != 0) return false;
    pending_ = index;
    return true;
}

// Called only from drmHandleEvent, within HandleEvents.
void DrmOutput::OnFlip(int, unsigned int, unsigned int, unsigned int, void* data) {
    auto* self = static_cast<DrmOutput*>(data);
    if (self->pending_ < 0) return; // a flip from before the mode was set again
    self->front_ = self->pending_;
    self->pending_ = -1;
    ++self->flipsDone_;
    if (self->waiting_ >= 0) {
        const int next = self->waiting_;
        self->waiting_ = -1;
        // Refused (the VT went away): the frame is dropped, the next goes.
        self->FlipTo(next);
    }
}

void DrmOutput::HandleEvents() {
    if (fd_ < 0) return;
    drmEventContext context{};
    context.version = 2;
    context.page_flip_handler = OnFlip;
    pollfd ready{fd_, POLLIN, 0};
    // A timeout of 0 handles only events already ready and never blocks.
    while (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN))
        if (drmHandleEvent(fd_, &context) != 0) break;
}

uint32_t DrmOutput::TakeFlipsDone() {
    const uint32_t done = flipsDone_;
    flipsDone_ = 0;
    return done;
}

void DrmOutput::Close() {
    if (fd_ < 0) return;
    // A flip still queued would scan a freed buffer: its end is awaited
    // briefly first.
    for (int tries = 0; pending_ >= 0 && tries < 10; ++tries) {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, 20) == 1) HandleEvents();
    }
    if (saved_) {
        // Only a CRTC that had a valid mode is set back; otherwise it is left as the program set
        // it.
        if (saved_->mode_valid)
            drmModeSetCrtc(fd_, saved_->crtc_id, saved_->buffer_id, saved_->x, saved_->y, &connectorId_, 1,
                           &saved_->mode);
        drmModeFreeCrtc(saved_);
        saved_ = nullptr;
    }
    for (Buffer& buffer : buffers_) FreeBuffer(&buffer);
    // Marks the output closed, which makes HandleEvents and Close return at once.
    fd_ = -1;
}

} // namespace platform::console
