#include "platform/sdl/presenter.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool ByteChannel(Uint32 mask, Uint8 shift) { return shift % 8 == 0 && (mask >> shift) == 0xFF; }

// A GL renderer that draws on the processor (Mesa's llvmpipe and softpipe)
// costs more per frame than the software scaler and ~100 MB at start.
bool RendererIsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return true;
    if (std::strcmp(info.name, "software") == 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") || std::strstr(text, "Software");
}

} // namespace

bool OutputFormatOf(const SDL_PixelFormat* format, present::OutputFormat* out) {
    if (!format) return false;
    *out = present::OutputFormat{};
    if (format->format == SDL_PIXELFORMAT_RGB565) {
        out->kind = present::OutputFormat::Kind::Rgb565;
        return true;
    }
    if (format->format == SDL_PIXELFORMAT_RGB555) {
        out->kind = present::OutputFormat::Kind::Rgb555;
        return true;
    }
    if (format->BytesPerPixel != 4 || !ByteChannel(format->Rmask, format->Rshift) ||
        !ByteChannel(format->Gmask, format->Gshift) || !ByteChannel(format->Bmask, format->Bshift))
        return false;
    out->kind = present::OutputFormat::Kind::Word32;
    out->redShift = format->Rshift;
    out->greenShift = format->Gshift;
    out->blueShift = format->Bshift;
    out->fill = format->Amask;
    return true;
}

Presenter::Presenter(SDL_Window* window) : window_(window) { SDL_AddEventWatch(&Presenter::WatchEvents, this); }

Presenter::~Presenter() {
    SDL_DelEventWatch(&Presenter::WatchEvents, this);
    DropRenderer();
}

int Presenter::WatchEvents(void* self, SDL_Event* event) {
    auto* presenter = static_cast<Presenter*>(self);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(presenter->window_)) return 0;
    switch (event->window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        presenter->stale_ = true;
        presenter->sendWhole_ = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        presenter->sendWhole_ = true; // the bars are in the surface still, but not on the screen
        break;
    default: break;
    }
    return 0;
}

SDL_Surface* Presenter::FetchWindowSurface() {
    // A window that had a renderer must lose it before its surface is used.
    DropRenderer();
    // SDL makes a new surface after a size change and hands back the same
    // one otherwise.
    return SDL_GetWindowSurface(window_);
}

ShmWindowImages* Presenter::Shm() {
    if (shm_ && shm_->Failed()) {
        // The server refused something (e.g. the window was made anew):
        // SDL's window surface serves from here on.
        shm_.reset();
        stale_ = true;
        sendWhole_ = true;
    }
    if (shmTried_) return shm_.get();
    shmTried_ = true;
    const char* asked = std::getenv("QUORVEL_PRESENTER");
    if (asked && (std::strcmp(asked, "sdl-surface") == 0 || std::strcmp(asked, "renderer") == 0)) return nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    shm_ = ShmWindowImages::Open(DisplayString(info.info.x11.display), info.info.x11.window);
    if (!shm_) return nullptr;
    const ShmWindowImages::Layout& layout = shm_->layout();
    shmFormat_ = SDL_MasksToPixelFormatEnum(layout.bitsPerPixel, layout.redMask, layout.greenMask, layout.blueMask, 0);
    SDL_PixelFormat* format = SDL_AllocFormat(shmFormat_);
    const bool known = format && OutputFormatOf(format, &shmOutput_);
    if (format) SDL_FreeFormat(format);
    if (!known) shm_.reset(); // a format only SDL's surface converts to
    return shm_.get();
}

void* Presenter::ShmMemory(int width, int height, bool rgb565, int* pitch, bool shown) {
    const Uint32 format = rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h); // SDL's copy, kept by its size events
    if (w != width || h != height || shmFormat_ != format) return nullptr;
    DropRenderer();
    if (!shm_->Fit(width, height)) return nullptr;
    return shown ? shm_->Front(pitch) : shm_->Back(pitch);
}

bool Presenter::IsWindowMemory(const void* memory) {
    int pitch = 0;
    if (Shm()) return memory && (memory == shm_->Back(&pitch) || memory == shm_->Front(&pitch));
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    return memory && surface && memory == surface->pixels;
}

void* Presenter::ShownMemory(int width, int height, bool rgb565, int* pitch) {
    if (Shm()) return ShmMemory(width, height, rgb565, pitch, true);
    return DirectMemory(width, height, rgb565, pitch);
}

void* Presenter::DirectMemory(int width, int height, bool rgb565, int* pitch) {
    if (Shm()) return ShmMemory(width, height, rgb565, pitch, false);
    const Uint32 format = rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != width || h != height || SDL_GetWindowPixelFormat(window_) != format) return nullptr;
    SDL_Surface* surface = FetchWindowSurface();
    if (!surface || surface->w != width || surface->h != height || surface->format->format != format) return nullptr;
    *pitch = surface->pitch;
    return surface->pixels;
}

bool Presenter::Present(const void* pixels, int pitch, int width, int height, bool rgb565) {
    // Checked on every flip: a window manager makes the window full-screen
    // some time after it was asked to, and the right path changes with it.
    int directPitch = 0;
    if (void* direct = DirectMemory(width, height, rgb565, &directPitch)) {
        if (pixels != direct) {
            // The frame was drawn before the window came to fit it: the one
            // copy this path ever makes.
            const size_t rowBytes = static_cast<size_t>(width) * 2;
            for (int y = 0; y < height; ++y)
                std::memcpy(static_cast<Uint8*>(direct) + static_cast<ptrdiff_t>(y) * directPitch,
                            static_cast<const Uint8*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, rowBytes);
        }
        if (shm_) {
            if (!shm_->ShowBack(0, 0)) return PresentWithoutShm(pixels, pitch, width, height, rgb565);
        } else if (SDL_UpdateWindowSurface(window_) != 0) {
            return false;
        }
        sendWhole_ = true; // a later scaled frame must set its bars again
        stale_ = true;
        path_ = Path::WindowSurface;
        return true;
    }
    const Uint32 format = rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    if (RendererWanted() && PresentWithRenderer(pixels, pitch, width, height, format)) return true;
    if (shm_) return PresentScaledShm(pixels, pitch, width, height, rgb565);
    return PresentScaled(pixels, pitch, width, height, rgb565);
}

bool Presenter::PresentWithoutShm(const void* pixels, int pitch, int width, int height, bool rgb565) {
    // `pixels` may lie in the images: they stay mapped until this returns.
    std::unique_ptr<ShmWindowImages> gone = std::move(shm_);
    stale_ = true;
    sendWhole_ = true;
    return Present(pixels, pitch, width, height, rgb565);
}

bool Presenter::PresentScaledShm(const void* pixels, int pitch, int width, int height, bool rgb565) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h); // SDL's copy, kept by its size events
    DropRenderer();
    const Target now{nullptr, nullptr, w, h, shmFormat_, width, height, rgb565};
    if (stale_ || !(now == target_)) {
        if (!scaler_.Configure(width, height, rgb565, w, h, shmOutput_)) return false;
        target_ = now;
        stale_ = false;
        sendWhole_ = true;
    }
    // The images hold the frame's rectangle only; the bars are painted on
    // the window itself.
    const present::FrameRect& r = scaler_.Rect();
    if (!shm_->Fit(r.width, r.height)) return PresentWithoutShm(pixels, pitch, width, height, rgb565);
    // Once per set-up or exposure: whatever an earlier, larger picture left
    // outside the rectangle goes. Sent before the put below on the same
    // connection, so the server does it first.
    if (sendWhole_) shm_->ClearAround(r.x, r.y, r.width, r.height, w, h);
    int outPitch = 0;
    uint8_t* out = shm_->Back(&outPitch);
    if (!out) return PresentWithoutShm(pixels, pitch, width, height, rgb565);
    scaler_.ScaleRect(pixels, pitch, out, outPitch);
    if (!shm_->ShowBack(r.x, r.y)) return PresentWithoutShm(pixels, pitch, width, height, rgb565);
    sendWhole_ = false;
    path_ = Path::Scaled;
    return true;
}

bool Presenter::PresentScaled(const void* pixels, int pitch, int width, int height, bool rgb565) {
    SDL_Surface* surface = FetchWindowSurface();
    if (!surface || !surface->pixels) return false;
    const Target now{surface, surface->pixels, surface->w, surface->h, surface->format->format, width, height, rgb565};
    if (stale_ || !(now == target_)) {
        present::OutputFormat output;
        if (!OutputFormatOf(surface->format, &output)) return false;
        if (!scaler_.Configure(width, height, rgb565, surface->w, surface->h, output)) return false;
        scaler_.WriteBars(surface->pixels, surface->pitch);
        target_ = now;
        stale_ = false;
        sendWhole_ = true;
    }
    scaler_.Scale(pixels, pitch, surface->pixels, surface->pitch);
    int sent;
    if (sendWhole_) {
        sent = SDL_UpdateWindowSurface(window_);
    } else {
        const present::FrameRect& r = scaler_.Rect();
        const SDL_Rect rect{r.x, r.y, r.width, r.height};
        sent = SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    if (sent != 0) return false;
    sendWhole_ = false;
    path_ = Path::Scaled;
    return true;
}

bool Presenter::RendererWanted() {
    if (choice_ != Choice::Undecided) return choice_ == Choice::Renderer;
    choice_ = Choice::Software;
    // QUORVEL_PRESENTER=renderer or =software settles it by hand.
    if (const char* asked = std::getenv("QUORVEL_PRESENTER")) {
        if (std::strcmp(asked, "renderer") == 0) choice_ = Choice::Renderer;
        return choice_ == Choice::Renderer;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info)) return false;
    if (info.subsystem == SDL_SYSWM_X11) {
        // A GPU's driver renders through DRI3 or DRI2; an X server without
        // either (Xvfb, a remote display) would run GL on the processor.
        // Asking costs nothing, unlike starting GL to find out.
        int opcode = 0, event = 0, error = 0;
        Display* display = info.info.x11.display;
        if (!XQueryExtension(display, "DRI3", &opcode, &event, &error) &&
            !XQueryExtension(display, "DRI2", &opcode, &event, &error))
            return false;
    } else if (info.subsystem != SDL_SYSWM_WAYLAND && info.subsystem != SDL_SYSWM_KMSDRM) {
        return false;
    }
    // Worth a try; EnsureRenderer falls back when it turns out to draw on
    // the processor after all.
    choice_ = Choice::Renderer;
    return true;
}

bool Presenter::PresentWithRenderer(const void* pixels, int pitch, int width, int height, Uint32 format) {
    if (!EnsureRenderer(width, height, format)) return false;
    if (SDL_UpdateTexture(texture_, nullptr, pixels, pitch) != 0) return false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255); // the bars beside the frame
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    path_ = Path::Renderer;
    return true;
}

bool Presenter::EnsureRenderer(int width, int height, Uint32 format) {
    if (texture_ && textureFormat_ == format && textureWidth_ == width && textureHeight_ == height) return true;
    if (!renderer_) {
        // SDL lets SDL_RENDER_VSYNC in the environment override the flag.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        const bool forced = std::getenv("QUORVEL_PRESENTER") != nullptr;
        if (!renderer_ || (!forced && RendererIsSoftware(renderer_))) {
            DropRenderer();
            choice_ = Choice::Software;
            stale_ = true; // the renderer may have made the window anew
            return false;
        }
    }
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) return false;
    textureFormat_ = format;
    textureWidth_ = width;
    textureHeight_ = height;
    // Scaled to fit the window with its aspect kept, bars on the sides.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    return true;
}

void Presenter::DropRenderer() {
    if (!renderer_) return;
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    textureFormat_ = 0;
    stale_ = true;
    sendWhole_ = true;
}

bool ScreenStoresRgb565(SDL_Window* window) {
    return SDL_GetWindowPixelFormat(window) != SDL_PIXELFORMAT_RGB555;
}

} // namespace platform
