// The back ends on the Linux console (platform/console/console.h), both
// taking frames scaled by the program into the scan-out buffers of the
// output's preferred mode, in RGB565 where the device scans it out, else
// XRGB8888; the buffers start black, so the bars are there from the first:
// - "kms": the mode is the frame's size, and the scaler writes straight into
//   the buffer (a copy, or one conversion, and never a read of it);
// - "kms-scaled": any other mode; the scaler blends from rows it has
//   written, and the buffer's mapping may be uncached, so it writes into
//   memory of its own and the frame's rectangle is copied out row by row.
#include <vector>

#include "platform/console/console.h"
#include "platform/presenter/backend_table.h"
#include "platform/run/run_end.h"
#include "platform/run/run_record.h"

namespace platform {

namespace {

class Kms final : public Backend {
public:
    explicit Kms(bool scaled) : scaled_(scaled) {
        const console::ScanoutMode mode = console::Mode();
        canvas_.format = mode.rgb565 ? kRgb565 : kXrgb8888;
        canvas_.width = mode.width;
        canvas_.height = mode.height;
        canvas_.wholeWindow = false;
        bytesPerPixel_ = mode.BytesPerPixel();
    }
    const char* Name() const override { return scaled_ ? "kms-scaled" : "kms"; }

    const Canvas* ScaledCanvas() const override { return &canvas_; }
    bool PlaceFrame(const scaler::FrameRect& rect) override {
        rect_ = rect;
        if (scaled_) own_.assign(static_cast<size_t>(rect.width) * rect.height * bytesPerPixel_, 0);
        return true;
    }
    void* CanvasMemory(int* pitch, Shown* shown) override {
        if (scaled_) {
            *pitch = rect_.width * bytesPerPixel_;
            return own_.data();
        }
        uint8_t* buffer = Buffer(pitch, shown);
        return buffer ? buffer + static_cast<std::ptrdiff_t>(rect_.y) * *pitch + rect_.x * bytesPerPixel_ : nullptr;
    }
    Shown Show(const void* pixels, int pitch) override {
        if (scaled_) {
            int bufferPitch = 0;
            Shown shown = Shown::Yes;
            uint8_t* buffer = Buffer(&bufferPitch, &shown);
            if (!buffer) return shown;
            CopyFrameRows(pixels, pitch,
                          buffer + static_cast<std::ptrdiff_t>(rect_.y) * bufferPitch + rect_.x * bytesPerPixel_,
                          bufferPitch, static_cast<size_t>(rect_.width) * bytesPerPixel_, rect_.height);
        }
        std::string why;
        if (!console::Submit(&why)) EndOnLostDevice(why);
        if (const uint32_t shown = console::TakeFramesShown()) run::FramesPresented(shown);
        return Shown::Yes;
    }

private:
    uint8_t* Buffer(int* pitch, Shown* shown) {
        bool away = false;
        std::string why;
        void* buffer = console::NextBuffer(pitch, &away, &why);
        if (!buffer && !away) EndOnLostDevice(why);
        if (!buffer) *shown = Shown::NotNow;
        return static_cast<uint8_t*>(buffer);
    }

    // The device failed otherwise than by a switch of VT (unplugged, its
    // driver gone): no other back end can show anything on the console, so
    // the run ends as on a lost display server, with the console given back
    // first (the end skips the handlers run at exit).
    [[noreturn]] static void EndOnLostDevice(const std::string& why) {
        console::Stop();
        run::EndOnLostServer("the display device failed: " + why);
    }

    bool scaled_;
    Canvas canvas_;
    int bytesPerPixel_ = 4;
    scaler::FrameRect rect_;
    std::vector<uint8_t> own_; // the scaled rectangle, before it goes out
};

std::unique_ptr<Backend> MakeKms(const ShowTarget& target, BackendMaking* making, bool scaled) {
    if (target.native.system != WindowSystem::Console || !console::Started()) {
        making->whyNot = "the program is not on the console";
        return nullptr;
    }
    const console::ScanoutMode mode = console::Mode();
    if (!scaled && (mode.width != target.frameWidth || mode.height != target.frameHeight)) {
        making->whyNot = "the console's mode is not the frame's size";
        return nullptr;
    }
    run::RefreshSeen(console::RefreshHz());
    return std::make_unique<Kms>(scaled);
}

} // namespace

std::unique_ptr<Backend> MakeKmsBackend(const ShowTarget& target, BackendMaking* making) {
    return MakeKms(target, making, false);
}

std::unique_ptr<Backend> MakeKmsScaledBackend(const ShowTarget& target, BackendMaking* making) {
    return MakeKms(target, making, true);
}

} // namespace platform
