// "sdl-surface": SDL's window surface, on every SDL video driver (the
// fallback where X11 shared memory is not to be had, and the dummy driver's
// memory framebuffer). Where the surface is the frame's size and layout, the
// flipping pair draws straight into it (one surface for both halves); else
// it is the canvas the presenter's scaler writes the whole window into, in
// the surface's own format. Its update waits for the X server (XSync) after
// every frame.
#include "platform/presenter/backend_table.h"
#include "platform/sdl/window_format.h"

namespace platform {

namespace {

class SdlSurface final : public Backend {
public:
    SdlSurface(SDL_Window* window, SDL_Surface* surface, const ShowTarget& target)
        : window_(window), surface_(surface), frameWidth_(target.frameWidth), frameHeight_(target.frameHeight) {
        canvas_.format = ScreenFormatOfSdl(surface->format->format);
        canvas_.width = surface->w;
        canvas_.height = surface->h;
        scaled_ = !(surface->w == target.frameWidth && surface->h == target.frameHeight &&
                    StoresFrameLayout(canvas_.format, target.frameRgb565));
    }
    const char* Name() const override { return "sdl-surface"; }

    void* PairMemory(PairHalf, int* pitch) override {
        if (scaled_) return nullptr;
        *pitch = surface_->pitch;
        return surface_->pixels;
    }
    bool Holds(const void* memory) const override { return memory && memory == surface_->pixels; }

    const Canvas* ScaledCanvas() const override { return scaled_ ? &canvas_ : nullptr; }
    bool PlaceFrame(const scaler::FrameRect& rect) override {
        rect_ = rect;
        return true;
    }
    void* CanvasMemory(int* pitch, Shown* shown) override {
        if (!SurfaceCurrent()) {
            *shown = Break("SDL replaced the window surface");
            return nullptr;
        }
        *pitch = surface_->pitch;
        return surface_->pixels;
    }

    Shown Show(const void* pixels, int pitch) override {
        if (!SurfaceCurrent()) return Break("SDL replaced the window surface");
        int sent;
        if (scaled_ && !sendWhole_) {
            const SDL_Rect rect{rect_.x, rect_.y, rect_.width, rect_.height};
            sent = SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
        } else {
            if (!scaled_ && pixels != surface_->pixels)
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
    // SDL hands out another surface after a size change; the presenter
    // makes a new back end for the new size before that.
    bool SurfaceCurrent() const { return SDL_GetWindowSurface(window_) == surface_; }

    SDL_Window* window_;
    SDL_Surface* surface_;
    int frameWidth_, frameHeight_;
    Canvas canvas_;
    scaler::FrameRect rect_;
    bool scaled_;
    bool sendWhole_ = true;
};

} // namespace

std::unique_ptr<Backend> MakeSdlSurfaceBackend(const ShowTarget& target, BackendMaking* making) {
    SDL_Surface* surface = target.window ? SDL_GetWindowSurface(target.window) : nullptr;
    if (!surface || !surface->pixels) {
        making->whyNot = std::string("SDL has no window surface: ") + SDL_GetError();
        making->fault = true;
        return nullptr;
    }
    return std::make_unique<SdlSurface>(target.window, surface, target);
}

} // namespace platform
