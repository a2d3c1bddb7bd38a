#include "platform/screen/presenter.h"

#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/wayland/wayland_backends.h"
#include "platform/x11/own_window.h"

namespace platform {

namespace {

// Frames not shown in a row before it is said on stderr (the server is
// slow or nothing can show them): about a second of frames given up.
constexpr int kSayAfterFailures = 2;

} // namespace

const char* BackendAskedFor() {
    const char* asked = std::getenv("QUORVEL_PRESENTER");
    return asked && *asked ? asked : nullptr;
}

const BackendEntry kBackends[] = {
    {"direct", MakeShmDirectBackend},
    {"scaled", MakeShmScaledBackend},
    // Before SDL's renderer, which would take any Wayland window.
    {"wayland", MakeWaylandBackend},
    {"wayland-xrgb8888", MakeWaylandConvertedBackend},
    {"wayland-scaled", MakeWaylandScaledBackend},
    {"renderer", MakeRendererBackend},
    {"sdl-surface", MakeSdlSurfaceBackend},
};
const int kBackendCount = static_cast<int>(sizeof kBackends / sizeof kBackends[0]);

Presenter::Presenter(SDL_Window* window) : window_(window) { SDL_AddEventWatch(&Presenter::WatchEvents, this); }

Presenter::~Presenter() {
    SDL_DelEventWatch(&Presenter::WatchEvents, this);
    // The renderer must go before the SDL window it draws into.
    current_.reset();
    retired_.reset();
}

int Presenter::WatchEvents(void* self, SDL_Event* event) {
    auto* presenter = static_cast<Presenter*>(self);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(presenter->window_)) return 0;
    switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        // The server filled the window with its background: the last frame
        // goes back at once, not only with the next one.
        if (presenter->current_) presenter->current_->Repaint();
        break;
    default: break;
    }
    return 0;
}

ShowTarget Presenter::ReadTarget(int width, int height, bool rgb565) {
    ShowTarget t;
    t.window = window_;
    t.xwindow = XWindowOf(window_); // SDL's record: no request to the server
    SDL_GetWindowSize(window_, &t.width, &t.height); // SDL's copy, kept by its size events
    t.frameWidth = width;
    t.frameHeight = height;
    t.frameRgb565 = rgb565;
    const Uint32 sdlFormat = SDL_GetWindowPixelFormat(window_);
    if (sdlFormat != SDL_PIXELFORMAT_UNKNOWN) {
        t.format = ScreenFormatOfSdl(sdlFormat);
    } else {
        // A format SDL does not name (10-bit channels): the X visual's,
        // read once per X window.
        if (formatWindow_ != t.xwindow || visualFormat_.bitsPerPixel == 0) {
            formatWindow_ = t.xwindow;
            visualFormat_ = ScreenFormat{};
            ReadScreenFormat(window_, &visualFormat_);
        }
        t.format = visualFormat_;
    }
    return t;
}

Backend* Presenter::Ready(int width, int height, bool rgb565, const void* keepFor) {
    const ShowTarget now = ReadTarget(width, height, rgb565);
    if (!current_ || now != target_) Pick(now, keepFor);
    return current_.get();
}

void Presenter::Pick(const ShowTarget& target, const void* keepFor) {
    if (target != target_) broken_.clear(); // a new window or shape: everything may work again
    // The frame may lie in the old back end's memory: it stays until the
    // frame has been shown by the new one.
    if (current_ && keepFor && current_->Holds(keepFor)) retired_ = std::move(current_);
    current_.reset();
    const char* asked = BackendAskedFor();
    std::string faults;
    auto tryEntry = [&](const BackendEntry& entry) {
        if (broken_.count(entry.name)) return false;
        std::string why;
        bool fault = false;
        current_ = entry.make(target, &why, &fault);
        if (current_) return true;
        if (fault || (asked && std::strcmp(asked, entry.name) == 0))
            faults += std::string(faults.empty() ? "" : "; ") + entry.name + ": " + why;
        return false;
    };
    bool found = false;
    if (asked) {
        for (const BackendEntry& entry : kBackends)
            if (std::strcmp(asked, entry.name) == 0) found = tryEntry(entry);
    }
    for (int i = 0; !found && i < kBackendCount; ++i) {
        if (asked && std::strcmp(asked, kBackends[i].name) == 0) continue; // tried above
        // Asked for by hand, SDL's renderer is never a fallback for another.
        if (asked && std::strcmp(kBackends[i].name, "renderer") == 0) continue;
        found = tryEntry(kBackends[i]);
    }
    // Making a renderer can make the X window anew: the target is what the
    // window is now.
    target_ = ReadTarget(target.frameWidth, target.frameHeight, target.frameRgb565);
    if (found && !faults.empty()) Say(std::string("showing frames through ") + current_->Name() + " (" + faults + ")");
    if (!found)
        Say("no way to show frames on this window" + (faults.empty() ? std::string() : " (" + faults + ")"));
}

void Presenter::Say(const std::string& text) {
    trouble_ = text;
    if (!said_.insert(text).second) return;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
    std::fflush(stderr);
}

void* Presenter::PairMemory(PairHalf half, int width, int height, bool rgb565, int* pitch) {
    Backend* backend = Ready(width, height, rgb565, nullptr);
    return backend ? backend->PairMemory(half, pitch) : nullptr;
}

bool Presenter::Present(const void* pixels, int pitch, int width, int height, bool rgb565) {
    // Each back end is tried at most once per frame.
    for (int attempt = 0; attempt <= kBackendCount; ++attempt) {
        Backend* backend = Ready(width, height, rgb565, pixels);
        if (!backend) break;
        const Backend::Shown shown = backend->Show(pixels, pitch);
        if (shown == Backend::Shown::Yes) {
            retired_.reset();
            failedInARow_ = 0;
            return true;
        }
        if (shown == Backend::Shown::NotNow) {
            if (++failedInARow_ == kSayAfterFailures)
                Say(std::string("the display server is slow to take frames through ") + backend->Name() + "; waiting");
            return false;
        }
        broken_.insert(backend->Name());
        Say(std::string(backend->Name()) + " stopped: " + backend->trouble());
        Pick(target_, pixels);
        if (!current_) break;
    }
    ++failedInARow_;
    return false;
}

} // namespace platform
