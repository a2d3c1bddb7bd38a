// The two back ends on X11 shared memory (a pair of images of our own, put
// without waiting for the server; see platform/x11/shm_window_images.h):
// - "direct": the images are the window's size and the frame's layout, and
//   the flipping pair draws straight into them: a flip only sends one;
// - "scaled": the images hold the frame's rectangle, scaled in software into
//   the window's own format; the bars beside it are painted on the window
//   once per back end and after an exposure.
#include <cstring>

#include "platform/present/frame_scaler.h"
#include "platform/screen/backend.h"
#include "platform/x11/own_window.h"
#include "platform/x11/shm_window_images.h"

namespace platform {

namespace {

std::unique_ptr<ShmWindowImages> OpenImages(const ShowTarget& target, std::string* whyNot, bool* fault) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!target.xwindow || !driver || std::strcmp(driver, "x11") != 0) {
        *whyNot = "the window is not on X11";
        return nullptr;
    }
    std::unique_ptr<ShmWindowImages> images =
        ShmWindowImages::Open(XDisplayNameOf(target.window).c_str(), target.xwindow, whyNot);
    if (!images) *fault = true;
    return images;
}

ScreenFormat FormatOf(const ShmWindowImages::Layout& layout) {
    ScreenFormat f;
    f.bitsPerPixel = layout.bitsPerPixel;
    f.depth = layout.depth;
    f.trueColour = true;
    f.redMask = layout.redMask;
    f.greenMask = layout.greenMask;
    f.blueMask = layout.blueMask;
    return f;
}

class ShmDirect final : public Backend {
public:
    ShmDirect(std::unique_ptr<ShmWindowImages> images, const ShowTarget& target)
        : images_(std::move(images)), rowBytes_(static_cast<size_t>(target.frameWidth) * 2),
          height_(target.frameHeight) {}
    const char* Name() const override { return "direct"; }

    void* PairMemory(PairHalf half, int* pitch) override {
        ShmWindowImages::Wait wait;
        return images_->PairMemory(half, pitch, &wait);
    }
    bool Holds(const void* memory) const override { return images_->Holds(memory); }
    Shown Show(const void* pixels, int pitch) override {
        int nextPitch = 0;
        ShmWindowImages::Wait wait;
        uint8_t* next = images_->PairMemory(PairHalf::Next, &nextPitch, &wait);
        if (!next) return wait == ShmWindowImages::Wait::Slow ? Shown::NotNow : Break(images_->failure());
        // The frame drawn before the window came to fit it: the one copy
        // this back end ever makes.
        if (pixels != next) CopyFrameRows(pixels, pitch, next, nextPitch, rowBytes_, height_);
        if (!images_->ShowNext(0, 0)) return Break(images_->failure());
        return Shown::Yes;
    }
    void Repaint() override { images_->ShowAgain(0, 0); }

private:
    std::unique_ptr<ShmWindowImages> images_;
    size_t rowBytes_;
    int height_;
};

class ShmScaled final : public Backend {
public:
    ShmScaled(std::unique_ptr<ShmWindowImages> images, const ShowTarget& target)
        : images_(std::move(images)), windowWidth_(target.width), windowHeight_(target.height) {}
    const char* Name() const override { return "scaled"; }

    bool Configure(const ShowTarget& target, const present::OutputFormat& output) {
        if (!scaler_.Configure(target.frameWidth, target.frameHeight, target.frameRgb565, target.width,
                               target.height, output))
            return false;
        const present::FrameRect& r = scaler_.Rect();
        return images_->Fit(r.width, r.height);
    }
    Shown Show(const void* pixels, int pitch) override {
        const present::FrameRect& r = scaler_.Rect();
        // Whatever an earlier, larger picture left outside the rectangle
        // goes; sent before the put on the same connection, so the server
        // does it first.
        if (!barsPainted_) Bars();
        int outPitch = 0;
        ShmWindowImages::Wait wait;
        uint8_t* out = images_->PairMemory(PairHalf::Next, &outPitch, &wait);
        if (!out) return wait == ShmWindowImages::Wait::Slow ? Shown::NotNow : Break(images_->failure());
        scaler_.ScaleRect(pixels, pitch, out, outPitch);
        if (!images_->ShowNext(r.x, r.y)) return Break(images_->failure());
        return Shown::Yes;
    }
    void Repaint() override {
        Bars();
        const present::FrameRect& r = scaler_.Rect();
        images_->ShowAgain(r.x, r.y);
    }

private:
    void Bars() {
        const present::FrameRect& r = scaler_.Rect();
        images_->ClearAround(r.x, r.y, r.width, r.height, windowWidth_, windowHeight_);
        barsPainted_ = true;
    }

    std::unique_ptr<ShmWindowImages> images_;
    present::FrameScaler scaler_;
    int windowWidth_, windowHeight_;
    bool barsPainted_ = false;
};

} // namespace

std::unique_ptr<Backend> MakeShmDirectBackend(const ShowTarget& target, std::string* whyNot, bool* fault) {
    if (target.width != target.frameWidth || target.height != target.frameHeight ||
        !StoresFrameLayout(target.format, target.frameRgb565)) {
        *whyNot = "the window is not the frame's size and layout";
        return nullptr;
    }
    std::unique_ptr<ShmWindowImages> images = OpenImages(target, whyNot, fault);
    if (!images) return nullptr;
    if (!StoresFrameLayout(FormatOf(images->layout()), target.frameRgb565)) {
        *whyNot = "the window's images are not in the frame's layout";
        return nullptr;
    }
    if (!images->Fit(target.width, target.height)) {
        *whyNot = "no shared-memory segment could be made";
        *fault = true;
        return nullptr;
    }
    return std::make_unique<ShmDirect>(std::move(images), target);
}

std::unique_ptr<Backend> MakeShmScaledBackend(const ShowTarget& target, std::string* whyNot, bool* fault) {
    std::unique_ptr<ShmWindowImages> images = OpenImages(target, whyNot, fault);
    if (!images) return nullptr;
    present::OutputFormat output;
    if (!OutputFormatFor(FormatOf(images->layout()), &output, whyNot)) {
        *fault = true;
        return nullptr;
    }
    auto backend = std::make_unique<ShmScaled>(std::move(images), target);
    if (!backend->Configure(target, output)) {
        *whyNot = "no shared-memory segment could be made for the frame's rectangle";
        *fault = true;
        return nullptr;
    }
    return backend;
}

} // namespace platform
