// The presenter of an SDL window: reads the window's size and window system
// from SDL's own record (no request to the server) before each frame, and
// shows the last frame again as soon as the window system has filled the
// window (exposed, shown, restored).
#pragma once

#include <SDL.h>

#include "platform/presenter/presenter.h"

namespace platform {

class WindowPresenter final : public Presenter {
public:
    explicit WindowPresenter(SDL_Window* window, Setup setup = Setup());
    ~WindowPresenter() override;

private:
    static int WatchEvents(void* self, SDL_Event* event);

    SDL_Window* window_;
};

} // namespace platform
