// Puts finished 16-bit frames on the window through one of the back ends in
// backend.h: the first that can show the frame on the window as it is now.
// It picks again whenever the X window is made anew, the window's size or
// format or the frame's shape changes, or the back end breaks; a back end
// that broke is not tried again until the window or frame changes. When it
// falls back for a real fault (no MIT-SHM, a refused segment, an X error, a
// renderer that draws on the processor), one line on stderr says which back
// end it took and why; a frame that cannot be shown is said once, too.
//
// QUORVEL_PRESENTER=direct|scaled|renderer|sdl-surface names the back end
// to use by hand (the others serve only where it cannot).
#pragma once

#include <SDL.h>

#include <memory>
#include <set>
#include <string>

#include "platform/screen/backend.h"

namespace platform {

class Presenter {
public:
    explicit Presenter(SDL_Window* window);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The window's own memory for one half of the flipping pair, where the
    // back end for a frame of this shape keeps the pair there; else null.
    void* PairMemory(PairHalf half, int width, int height, bool rgb565, int* pitch);
    // Shows the frame; false when it could not be shown this time.
    bool Present(const void* pixels, int pitch, int width, int height, bool rgb565);
    // The back end now in use: "direct", "scaled", "renderer",
    // "sdl-surface", or "none" before the first frame.
    const char* BackendName() const { return current_ ? current_->Name() : "none"; }
    // Whether `memory` is the window's own memory.
    bool IsWindowMemory(const void* memory) const { return current_ && current_->Holds(memory); }
    // The last line it said on stderr; empty while all went well.
    const std::string& Trouble() const { return trouble_; }

private:
    ShowTarget ReadTarget(int width, int height, bool rgb565);
    // The back end for the target, picked again where it changed.
    Backend* Ready(int width, int height, bool rgb565, const void* keepFor);
    void Pick(const ShowTarget& target, const void* keepFor);
    void Say(const std::string& text);
    static int WatchEvents(void* self, SDL_Event* event);

    SDL_Window* window_;
    ShowTarget target_;
    std::unique_ptr<Backend> current_;
    // A back end given up while a frame drawn in its memory is on its way
    // to its successor; dropped once that frame is shown.
    std::unique_ptr<Backend> retired_;
    std::set<std::string> broken_; // for the current target
    // The X visual's format, read once per X window where SDL lacks it.
    unsigned long formatWindow_ = 0;
    ScreenFormat visualFormat_;
    std::set<std::string> said_; // each line on stderr once
    int failedInARow_ = 0;
    std::string trouble_;
};

} // namespace platform
