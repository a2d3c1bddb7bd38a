// Puts a finished 16-bit frame on the window, by the cheapest path that shows
// it right (on X11 with MIT-SHM the "window surface" below is a pair of
// shared-memory images of our own, shown without waiting for the server;
// elsewhere, or with QUORVEL_PRESENTER=sdl-surface, SDL's window surface):
// - the window surface itself, when the window is exactly the frame's size
//   and the screen stores the frame's own layout: the flipping pair draws
//   straight into the window's memory and a flip only sends it (no copy);
// - else the frame scaled in software, aspect kept, straight into the window
//   surface in the window's own format, sending only the frame's rectangle
//   (the shared-memory images then hold that rectangle only; the bars are
//   painted black on the window once per size or exposure);
// - or SDL's renderer, only where a GPU does the work (see RendererWanted).
// The window surface has no vertical sync; the renderer waits for it unless
// SDL_RENDER_VSYNC=0.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/present/frame_scaler.h"
#include "platform/x11/shm_window_images.h"

namespace platform {

class Presenter {
public:
    enum class Path { None, WindowSurface, Scaled, Renderer };
    // What holds the window surface's memory.
    enum class Backing { SdlWindowSurface, XShmImages };

    explicit Presenter(SDL_Window* window);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The window surface's pixels and pitch when the window is exactly
    // width x height and stores the frame's layout; else nullptr. Fetched
    // afresh at each call, so that a size change is never missed.
    // With shared-memory images this is the image not shown, to draw the
    // next frame in.
    void* DirectMemory(int width, int height, bool rgb565, int* pitch);
    // The same for the frame last shown (the front of the pair): with
    // shared-memory images the other image, else the same memory.
    void* ShownMemory(int width, int height, bool rgb565, int* pitch);
    // Shows the frame; false when the window cannot take it (e.g. a format
    // the presenter cannot write, such as 8-bit indexed).
    bool Present(const void* pixels, int pitch, int width, int height, bool rgb565);
    Path path() const { return path_; }
    Backing backing() const { return shm_ ? Backing::XShmImages : Backing::SdlWindowSurface; }
    // Whether `memory` is one of the window surface's own buffers.
    bool IsWindowMemory(const void* memory);

private:
    SDL_Surface* FetchWindowSurface();
    // The shared-memory images, opened on first use; null where SDL's
    // window surface serves (see the header comment).
    ShmWindowImages* Shm();
    void* ShmMemory(int width, int height, bool rgb565, int* pitch, bool shown);
    // Falls back to SDL's window surface for good and shows the frame there.
    bool PresentWithoutShm(const void* pixels, int pitch, int width, int height, bool rgb565);
    bool PresentScaledShm(const void* pixels, int pitch, int width, int height, bool rgb565);
    bool PresentScaled(const void* pixels, int pitch, int width, int height, bool rgb565);
    bool PresentWithRenderer(const void* pixels, int pitch, int width, int height, Uint32 format);
    bool EnsureRenderer(int width, int height, Uint32 format);
    bool RendererWanted();
    void DropRenderer();
    static int WatchEvents(void* self, SDL_Event* event);

    SDL_Window* window_;
    std::unique_ptr<ShmWindowImages> shm_;
    bool shmTried_ = false;
    Uint32 shmFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    present::OutputFormat shmOutput_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Uint32 textureFormat_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    enum class Choice { Undecided, Software, Renderer } choice_ = Choice::Undecided;
    Path path_ = Path::None;

    // The scaler's set-up and what it was made for.
    present::FrameScaler scaler_;
    struct Target {
        SDL_Surface* surface = nullptr;
        void* pixels = nullptr;
        int width = 0, height = 0;
        Uint32 format = 0;
        int frameWidth = 0, frameHeight = 0;
        bool frameRgb565 = false;
        bool operator==(const Target& o) const {
            return surface == o.surface && pixels == o.pixels && width == o.width && height == o.height &&
                   format == o.format && frameWidth == o.frameWidth && frameHeight == o.frameHeight &&
                   frameRgb565 == o.frameRgb565;
        }
    } target_;
    bool stale_ = true;     // the window's size changed: set up again, bars too
    bool sendWhole_ = true; // the bars must reach the screen again
};

// The 16-bit layout of the screen the window is on: RGB555 on a 15-bit
// screen, RGB565 on every other.
bool ScreenStoresRgb565(SDL_Window* window);

// The scaler's view of an SDL pixel format; false for formats it cannot
// write (anything but 16-bit RGB565/RGB555 and 32-bit with 8-bit channels).
bool OutputFormatOf(const SDL_PixelFormat* format, present::OutputFormat* out);

} // namespace platform
