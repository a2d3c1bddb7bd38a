// The two back ends on X11 shared memory (a pair of images of our own, put
// without waiting for the server; see platform/x11/shm_window_images.h):
// - "direct": the images are the window's size and the frame's layout, and
//   the flipping pair draws straight into them: a flip only sends one;
// - "scaled": the images hold the frame's rectangle, which the presenter's
//   scaler writes in the window's own format; the bars beside it are painted
//   on the window by the server, once per back end and after an exposure.
// Each reads the window's format from its X visual (the images' layout).
#include "platform/presenter/backend_table.h"
#include "platform/sdl/window_format.h"
#include "platform/x11/own_window.h"
#include "platform/x11/shm_window_images.h"

namespace platform {

namespace {

std::unique_ptr<ShmWindowImages> OpenImages(const ShowTarget& target, BackendMaking* making) {
    if (target.native.system != WindowSystem::X11 || !target.window) {
        making->whyNot = "the window is not on X11";
        return nullptr;
    }
    std::unique_ptr<ShmWindowImages> images =
        ShmWindowImages::Open(XDisplayNameOf(target.window).c_str(), target.native.surface, &making->whyNot);
    if (!images) making->fault = true;
    return images;
}

class ShmDirect final : public Backend {
public:
    ShmDirect(std::unique_ptr<ShmWindowImages> images, const ShowTarget& target)
        : images_(std::move(images)),
          rowBytes_(static_cast<size_t>(target.frameWidth) * 2),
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
    ShmScaled(std::unique_ptr<ShmWindowImages> images, const ShowTarget& target) : images_(std::move(images)) {
        canvas_.format = images_->layout();
        canvas_.width = target.width;
        canvas_.height = target.height;
        canvas_.wholeWindow = false; // the server paints the bars
    }
    const char* Name() const override { return "scaled"; }

    const Canvas* ScaledCanvas() const override { return &canvas_; }
    bool PlaceFrame(const scaler::FrameRect& rect) override {
        rect_ = rect;
        if (images_->Fit(rect.width, rect.height)) return true;
        trouble_ = "no shared-memory segment could be made for the frame's rectangle";
        return false;
    }
    void* CanvasMemory(int* pitch, Shown* shown) override {
        // Whatever an earlier, larger picture left outside the rectangle
        // goes; sent before the put on the same connection, so the server
        // does it first.
        if (!barsPainted_) Bars();
        ShmWindowImages::Wait wait;
        uint8_t* memory = images_->PairMemory(PairHalf::Next, pitch, &wait);
        if (!memory) *shown = wait == ShmWindowImages::Wait::Slow ? Shown::NotNow : Break(images_->failure());
        return memory;
    }
    Shown Show(const void*, int) override {
        if (!images_->ShowNext(rect_.x, rect_.y)) return Break(images_->failure());
        return Shown::Yes;
    }
    void Repaint() override {
        Bars();
        images_->ShowAgain(rect_.x, rect_.y);
    }

private:
    void Bars() {
        images_->ClearAround(rect_.x, rect_.y, rect_.width, rect_.height, canvas_.width, canvas_.height);
        barsPainted_ = true;
    }

    std::unique_ptr<ShmWindowImages> images_;
    Canvas canvas_;
    scaler::FrameRect rect_;
    bool barsPainted_ = false;
};

} // namespace

std::unique_ptr<Backend> MakeShmDirectBackend(const ShowTarget& target, BackendMaking* making) {
    // The window's format from SDL's record, or its visual where SDL does
    // not name it: no image is made for a window that cannot hold the frame.
    ScreenFormat format;
    if (target.width != target.frameWidth || target.height != target.frameHeight || !target.window ||
        !ReadScreenFormat(target.window, &format) || !StoresFrameLayout(format, target.frameRgb565)) {
        making->whyNot = "the window is not the frame's size and layout";
        return nullptr;
    }
    std::unique_ptr<ShmWindowImages> images = OpenImages(target, making);
    if (!images) return nullptr;
    if (!StoresFrameLayout(images->layout(), target.frameRgb565)) {
        making->whyNot = "the window's images are not in the frame's layout";
        return nullptr;
    }
    if (!images->Fit(target.width, target.height)) {
        making->whyNot = "no shared-memory segment could be made";
        making->fault = true;
        return nullptr;
    }
    return std::make_unique<ShmDirect>(std::move(images), target);
}

std::unique_ptr<Backend> MakeShmScaledBackend(const ShowTarget& target, BackendMaking* making) {
    std::unique_ptr<ShmWindowImages> images = OpenImages(target, making);
    if (!images) return nullptr;
    return std::make_unique<ShmScaled>(std::move(images), target);
}

} // namespace platform
