// "sdl-surface": SDL's window surface, on every SDL video driver (the
// fallback where X11 shared memory is not to be had, and the dummy driver's
// memory framebuffer). Where the surface is the frame's size and layout, the
// flipping pair draws straight into it (one surface for both halves); else
// the frame is scaled into it in the surface's own format, the bars written
// once. Its update waits for the X server (XSync) after every frame.
#include "platform/present/frame_scaler.h"
#include "platform/screen/backend.h"

namespace platform {

namespace {

class SdlSurface final : public Backend {
public:
    SdlSurface(SDL_Window* window, SDL_Surface* surface, const ShowTarget& target)
        : window_(window), surface_(surface), frameWidth_(target.frameWidth), frameHeight_(target.frameHeight) {}
    const char* Name() const override { return "sdl-surface"; }

    bool ConfigureScaler(const ShowTarget& target, const present::OutputFormat& output) {
        if (!scaler_.Configure(target.frameWidth, target.frameHeight, target.frameRgb565, surface_->w, surface_->h,
                               output))
            return false;
        scaler_.WriteBars(surface_->pixels, surface_->pitch);
        scaled_ = true;
        return true;
    }

    void* PairMemory(PairHalf, int* pitch) override {
        if (scaled_) return nullptr;
        *pitch = surface_->pitch;
        return surface_->pixels;
    }
    bool Holds(const void* memory) const override { return memory && memory == surface_->pixels; }
    Shown Show(const void* pixels, int pitch) override {
        // SDL hands out another surface after a size change; the presenter
        // makes a new back end for the new size before that.
        if (SDL_GetWindowSurface(window_) != surface_) return Break("SDL replaced the window surface");
        int sent;
        if (scaled_) {
            scaler_.Scale(pixels, pitch, surface_->pixels, surface_->pitch);
            if (sendWhole_) {
                sent = SDL_UpdateWindowSurface(window_);
            } else {
                const present::FrameRect& r = scaler_.Rect();
                const SDL_Rect rect{r.x, r.y, r.width, r.height};
                sent = SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
            }
        } else {
            if (pixels != surface_->pixels)
                CopyFrameRows(pixels, pitch, surface_->pixels, surface_->pitch, static_cast<size_t>(frameWidth_) * 2,
                              frameHeight_);
            sent = SDL_UpdateWindowSurface(window_);
        }
        if (sent != 0) return Break(std::string("SDL could not update the window surface: ") + SDL_GetError());
        sendWhole_ = false;
        return Shown::Yes;
    }
    // The surface still holds the last frame and the bars: the next update
    // sends them whole.
    void Repaint() override { sendWhole_ = true; }

private:
    SDL_Window* window_;
    SDL_Surface* surface_;
    int frameWidth_, frameHeight_;
    present::FrameScaler scaler_;
    bool scaled_ = false;
    bool sendWhole_ = true;
};

} // namespace

std::unique_ptr<Backend> MakeSdlSurfaceBackend(const ShowTarget& target, std::string* whyNot, bool* fault) {
    SDL_Surface* surface = SDL_GetWindowSurface(target.window);
    if (!surface || !surface->pixels) {
        *whyNot = std::string("SDL has no window surface: ") + SDL_GetError();
        *fault = true;
        return nullptr;
    }
    auto backend = std::make_unique<SdlSurface>(target.window, surface, target);
    const ScreenFormat format = ScreenFormatOfSdl(surface->format->format);
    if (surface->w == target.frameWidth && surface->h == target.frameHeight &&
        StoresFrameLayout(format, target.frameRgb565))
        return backend;
    present::OutputFormat output;
    if (!OutputFormatFor(format, &output, whyNot)) {
        *fault = true;
        return nullptr;
    }
    if (!backend->ConfigureScaler(target, output)) {
        *whyNot = "the frame cannot be scaled to the window surface";
        *fault = true;
        return nullptr;
    }
    return backend;
}

} // namespace platform
