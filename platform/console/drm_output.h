// One display output driven through KMS with dumb buffers: the connector, its
// preferred mode and a CRTC for it, three buffers in the scan-out format, and
// page flips with their events. Frames go out as a mailbox: a finished frame
// is flipped to at once where no flip is pending, else it waits as the newest
// and is flipped to when the pending flip completes (an older waiting frame
// is written over). Every flip waits for the vertical blank: no tearing.
//
// The buffers' mapping may be uncached (write-combined): nothing here reads
// them, and callers must not either.
#pragma once

#include <xf86drmMode.h>

#include <cstdint>
#include <string>

namespace platform::console {

struct ScanoutMode {
    int width = 0, height = 0;
    bool rgb565 = false; // the buffers' pixels: RGB565, else XRGB8888
    int Depth() const { return rgb565 ? 16 : 24; }
    int BytesPerPixel() const { return rgb565 ? 2 : 4; }
};

class DrmOutput {
public:
    DrmOutput() = default;
    ~DrmOutput();
    DrmOutput(const DrmOutput&) = delete;
    DrmOutput& operator=(const DrmOutput&) = delete;

    // Picks the first connected connector with a mode, its preferred mode, a
    // CRTC that can drive it, and makes the buffers. The descriptor stays the
    // caller's. False, with the reason, where the device cannot serve.
    bool Open(int fd, std::string* whyNot);
    const ScanoutMode& Mode() const { return mode_; }
    double RefreshHz() const;
    // The connector's name and the mode, for messages: "Virtual-1 1024x768".
    std::string Description() const;

    // What became of a request to the device.
    enum class Done {
        Yes,
        NotMaster, // the device is another's now (the VT is being switched away)
        Failed,
    };
    // Shows a black buffer in the mode; again after a VT switch back, since
    // the CRTC is then another's. Frames flipped before are forgotten.
    Done SetMode(std::string* whyNot);
    // Memory for the next frame: a buffer neither on screen nor waiting for
    // its flip. Handles page-flip events that came first.
    void* NextBuffer(int* pitch);
    // The buffer NextBuffer handed out holds a finished frame.
    Done Submit(std::string* whyNot);
    // Handles the page-flip events that came, without waiting.
    void HandleEvents();
    // Page flips completed since the last call.
    uint32_t TakeFlipsDone();
    // Puts the CRTC back as it was found (the text console's buffer), and
    // gives the buffers back.
    void Close();

private:
    struct Buffer {
        uint32_t handle = 0, fb = 0, pitch = 0;
        uint64_t size = 0;
        void* map = nullptr;
    };
    static constexpr int kBuffers = 3;

    bool PickOutput(std::string* whyNot);
    bool MakeBuffers(std::string* whyNot);
    bool MakeBuffer(Buffer* buffer, bool rgb565, std::string* whyNot);
    void FreeBuffer(Buffer* buffer);
    bool PrimaryPlaneTakes(uint32_t fourcc) const;
    bool FlipTo(int index);
    static void OnFlip(int fd, unsigned int sequence, unsigned int sec, unsigned int usec, void* data);

    int fd_ = -1;
    uint32_t connectorId_ = 0, crtcId_ = 0;
    int crtcIndex_ = -1;
    std::string connectorName_;
    drmModeModeInfo modeInfo_{};
    ScanoutMode mode_;
    drmModeCrtc* saved_ = nullptr; // the CRTC as found
    Buffer buffers_[kBuffers];
    int front_ = -1, pending_ = -1, waiting_ = -1, writing_ = -1;
    uint32_t flipsDone_ = 0;
};

} // namespace platform::console
