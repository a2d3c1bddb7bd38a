// "renderer": SDL's renderer, scaling the frame on a GPU, for where X11
// shared memory is not to be had (SDL's own Wayland and KMS/DRM drivers, or
// an X server without MIT-SHM that has a GPU's DRI). Never where it would
// draw on the processor (Mesa's llvmpipe and softpipe cost ~100 MB and more
// per frame than our own scaler), unless QUORVEL_PRESENTER=renderer asks for
// it by hand. Paced by the vertical sync unless SDL_RENDER_VSYNC=0.
#include <cstring>

#include "platform/presenter/backend_table.h"
#include "platform/window_system/window_systems.h"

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

// Whether the window is somewhere a GPU could scale the frame and the
// window system's own back ends cannot serve: its record says (X11 asks its
// server, which costs nothing, unlike starting GL to find out). A window of
// no record's system: only SDL's own KMS/DRM driver is known to have one;
// a system whose record says nothing has none.
bool WorthTrying(const ShowTarget& target, std::string* whyNot) {
    const WindowSystemRecord* system = RecordOf(target.native.system);
    if (system && system->rendererWorthTrying) return system->rendererWorthTrying(target.window, whyNot);
    if (!system && SDL_GetCurrentVideoDriver() && std::strcmp(SDL_GetCurrentVideoDriver(), "KMSDRM") == 0) return true;
    *whyNot = "no GPU renderer is known on this window system";
    return false;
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
    // SDL lets SDL_RENDER_VSYNC in the environment override the flag. A
    // window system's error on the way (X11: GLX refusing a context, Mesa
    // could not load its driver or ran out of address space) would end the
    // process in Xlib's default handler: it is caught and the next back end
    // serves.
    const WindowSystemRecord* system = RecordOf(target.native.system);
    const std::unique_ptr<CaughtSystemErrors> caught =
        system && system->catchErrors ? system->catchErrors(target.native) : nullptr;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(target.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    const std::string systemError = caught ? caught->First() : std::string();
    if (renderer && !systemError.empty()) SDL_DestroyRenderer(renderer);
    if (!systemError.empty()) {
        *whyNot = std::string(caught->Called()) + " while SDL made its renderer: " + systemError;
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
