// "renderer": SDL's renderer, scaling the frame on a GPU, for where X11
// shared memory is not to be had (SDL's own Wayland and KMS/DRM drivers, or
// an X server without MIT-SHM that has a GPU's DRI). Never where it would
// draw on the processor (Mesa's llvmpipe and softpipe cost ~100 MB and more
// per frame than our own scaler), unless QUORVEL_PRESENTER=renderer asks for
// it by hand. Paced by the vertical sync unless SDL_RENDER_VSYNC=0.
#include <cstring>
#include <optional>

#include "platform/presenter/backend_table.h"
#include "platform/x11/server_features.h"
#include "platform/x11/x_errors.h"

namespace platform {

namespace {

// Learnt once per run: SDL's renderer here draws on the processor.
bool g_rendererIsSoftware = false;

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

// Whether the window is somewhere a GPU could scale the frame and our own
// shared memory cannot serve. Asking the X server costs nothing, unlike
// starting GL to find out. Off X11 the back ends of the window system itself
// come before this one in the table: where it is asked, they could not serve.
bool WorthTrying(const ShowTarget& target, std::string* whyNot) {
    switch (target.native.system) {
    case WindowSystem::Wayland:
        return true;
    case WindowSystem::X11:
        break;
    case WindowSystem::Console:
        *whyNot = "the console's scan-out buffers are the program's own";
        return false;
    case WindowSystem::Other:
        if (SDL_GetCurrentVideoDriver() && std::strcmp(SDL_GetCurrentVideoDriver(), "KMSDRM") == 0) return true;
        *whyNot = "no GPU renderer is known on this window system";
        return false;
    }
    XServerFeatures features;
    if (!XServerFeaturesOf(target.window, &features)) return false;
    if (features.localSharedMemory) {
        *whyNot = "X11 shared memory serves";
        return false;
    }
    if (!features.directRendering) {
        *whyNot = "the X server offers no GPU (neither DRI3 nor DRI2)";
        return false;
    }
    return true;
}

class Renderer final : public Backend {
public:
    Renderer(SDL_Renderer* renderer, SDL_Texture* texture) : renderer_(renderer), texture_(texture) {}
    ~Renderer() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }
    const char* Name() const override { return "renderer"; }

    Shown Show(const void* pixels, int pitch) override {
        if (SDL_UpdateTexture(texture_, nullptr, pixels, pitch) != 0)
            return Break(std::string("SDL could not update its texture: ") + SDL_GetError());
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255); // the bars beside the frame
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        return Shown::Yes;
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
};

} // namespace

std::unique_ptr<Backend> MakeRendererBackend(const ShowTarget& target, BackendMaking* making) {
    std::string* whyNot = &making->whyNot;
    bool* fault = &making->fault;
    if (!target.window) {
        *whyNot = "there is no SDL window";
        return nullptr;
    }
    const bool byHand = making->named;
    if (!byHand) {
        if (g_rendererIsSoftware) {
            *whyNot = "SDL's renderer draws on the processor here";
            return nullptr;
        }
        if (!WorthTrying(target, whyNot)) return nullptr;
    }
    // SDL lets SDL_RENDER_VSYNC in the environment override the flag. An X
    // error on the way (GLX refusing a context: Mesa could not load its
    // driver, or ran out of address space) would end the process in Xlib's
    // default handler: it is caught and the next back end serves.
    std::optional<CaughtErrors> xErrors;
    if (target.native.system == WindowSystem::X11 && target.native.connection)
        xErrors.emplace(static_cast<::Display*>(target.native.connection));
    SDL_Renderer* renderer =
        SDL_CreateRenderer(target.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    const std::string xError = xErrors ? xErrors->First() : std::string();
    if (renderer && !xError.empty()) SDL_DestroyRenderer(renderer);
    if (!xError.empty()) {
        *whyNot = "an X error while SDL made its renderer: " + xError;
        *fault = true;
        return nullptr;
    }
    if (!renderer) {
        *whyNot = std::string("SDL could not make a renderer: ") + SDL_GetError();
        *fault = true;
        return nullptr;
    }
    if (!byHand && RendererIsSoftware(renderer)) {
        SDL_DestroyRenderer(renderer);
        g_rendererIsSoftware = true;
        *whyNot = "SDL's renderer turned out to draw on the processor";
        *fault = true;
        return nullptr;
    }
    const Uint32 format = target.frameRgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, target.frameWidth, target.frameHeight);
    if (!texture) {
        *whyNot = std::string("SDL could not make a texture: ") + SDL_GetError();
        *fault = true;
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    // Scaled to fit the window with its aspect kept, bars on the sides.
    SDL_RenderSetLogicalSize(renderer, target.frameWidth, target.frameHeight);
    return std::make_unique<Renderer>(renderer, texture);
}

} // namespace platform
