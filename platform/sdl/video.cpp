#include "platform/sdl/video.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno> // program_invocation_short_name
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/close_signals.h"
#include "platform/posix/deadline_thread.h"
#include "platform/sdl/cursor.h"
#include "platform/sdl/window_look.h"
#include "platform/sdl/window_table.h"
#include "platform/window_system/video_driver.h"

namespace {

// SDL's video start takes some 20 ms on X11 and a few round trips on
// Wayland; a display that has not answered in this time is not going to.
constexpr int kVideoStartBoundMs = 10000;

bool g_started = false;
std::string g_startError;

} // namespace

namespace platform {

bool EnsureVideo() {
    if (g_started) return true;
    // SIGINT and SIGTERM are ours: they must reach the window as WM_CLOSE,
    // not as SDL_QUIT that the pump cannot tell from a window-manager close
    // of every window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window-manager close of the last window must not also come as
    // SDL_QUIT, or the window would be asked to close twice.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The window surface in the screen's own format (an XShm image on X11)
    // presents a frame in a fraction of what a GL upload costs.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window is full screen and borderless: it needs no decorations,
    // and libdecor would only say on stderr that it found no plugin. A
    // normal-priority hint: the user's SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR wins.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // Mesa's shader cache would otherwise land in the user's home folder.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const VideoDriverChoice& choice = ChooseVideoDriver();
    // Said once: a start that cannot find a screen asks for video again
    // with every window call it makes.
    static bool noted = false;
    if (!choice.note.empty() && !noted) {
        noted = true;
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, choice.note.c_str());
        std::fflush(stderr);
    }
    if (!choice.hint.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.hint.c_str());
    SDL_ClearError();
    // A display that accepts and never answers (a stopped X server, a frozen
    // compositor named in SDL_VIDEODRIVER) would keep SDL waiting for ever,
    // the single-instance lock held and no window shown: the start ends with
    // 1 and the reason instead.
    DeadlineThread bound;
    bound.Set(DeadlineThread::Clock::now() + std::chrono::milliseconds(kVideoStartBoundMs), [&choice] {
        const char* display = std::getenv("DISPLAY");
        const WindowSystemRecord* chosen = RecordOf(choice.system);
        const std::string where = chosen && chosen->answeringAt ? chosen->answeringAt + choice.where
                                  : display                     ? std::string("X display ") + display
                                                                : std::string("the display");
        std::fprintf(stderr, "%s: %s did not answer within %d s of SDL's video start\n", program_invocation_short_name,
                     where.c_str(), kVideoStartBoundMs / 1000);
        std::fflush(stderr);
        _exit(1);
    });
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    bound.CallOff();
    // What SDL said while it looked for a screen, before later calls
    // overwrite it.
    const char* error = SDL_GetError();
    g_startError = error ? error : "";
    if (!started) return false;
    NoteVideoDriver(SDL_GetCurrentVideoDriver());
    // The window system's own start past SDL's (the console's unit takes
    // the screen and keys): none, no video.
    const WindowSystemRecord* system = CurrentSystemRecord();
    std::string whyNot;
    if (system && system->startVideo && !system->startVideo(&whyNot)) {
        g_startError = whyNot;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        NoteVideoDriver(nullptr);
        return false;
    }
    g_started = true;
    InstallCloseSignals();
    // A count lowered before video started takes effect now.
    ApplyCursorCount();
    return true;
}

bool HasRealDisplay() {
    if (!g_started) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    // A window system of the table (the console's on SDL's dummy driver
    // among them), or a screen driver of SDL's own.
    if (CurrentSystemRecord()) return true;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool DummyVideoAllowed() {
    if (!g_started) return false;
    const char* allow = std::getenv("QUORVEL_ALLOW_DUMMY_VIDEO");
    const char* driver = SDL_GetCurrentVideoDriver();
    return allow && std::strcmp(allow, "1") == 0 && driver && std::strcmp(driver, "dummy") == 0;
}

bool VideoStarted() { return g_started; }

const std::string& VideoStartError() { return g_startError; }

void SetWindowClassName(const char* className) {
    // SDL 2.26 takes the X class only from this variable, read when video
    // starts; a class registered later cannot change it any more.
    if (!g_started && className && *className) setenv("SDL_VIDEO_X11_WMCLASS", className, 1);
}

void ShutdownVideo() {
    DestroyAllWindowsSilently();
    // Each system lets go of what it holds past SDL, whichever ran.
    const WindowSystemTable systems = ProgramWindowSystems();
    for (int i = 0; i < systems.count; ++i)
        if (systems.records[i].stopVideo) systems.records[i].stopVideo();
    if (g_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_started = false;
    NoteVideoDriver(nullptr);
}

} // namespace platform
