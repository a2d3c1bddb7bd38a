#include "platform/presenter/window_presenter.h"

#include "platform/sdl/native_surface.h"

namespace platform {

namespace {

ShowTarget TargetOf(SDL_Window* window, int frameWidth, int frameHeight, bool rgb565) {
    ShowTarget t;
    t.window = window;
    t.native = NativeSurfaceOf(window);
    SDL_GetWindowSize(window, &t.width, &t.height); // SDL's copy, kept by its size events
    t.frameWidth = frameWidth;
    t.frameHeight = frameHeight;
    t.frameRgb565 = rgb565;
    return t;
}

} // namespace

WindowPresenter::WindowPresenter(SDL_Window* window, Setup setup)
    : Presenter([window](int width, int height, bool rgb565) { return TargetOf(window, width, height, rgb565); },
                std::move(setup)),
      window_(window) {
    SDL_AddEventWatch(&WindowPresenter::WatchEvents, this);
}

WindowPresenter::~WindowPresenter() {
    SDL_DelEventWatch(&WindowPresenter::WatchEvents, this);
    // The renderer must go before the SDL window it draws into.
    Drop();
}

int WindowPresenter::WatchEvents(void* self, SDL_Event* event) {
    auto* presenter = static_cast<WindowPresenter*>(self);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(presenter->window_)) return 0;
    switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        // The server filled the window with its background: the last frame
        // goes back at once, not only with the next one.
        presenter->Repaint();
        break;
    default:
        break;
    }
    return 0;
}

} // namespace platform
