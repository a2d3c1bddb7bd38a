// Modal message boxes: SDL's own box on the screen SDL's video runs on, a
// line on stderr without one.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/posix/box_process.h"
#include "platform/posix/close_signals.h"
#include "platform/posix/deadline_thread.h"
#include "platform/run/run_end.h"
#include "platform/run/run_record.h"
#include "platform/sdl/box_text.h"
#include "platform/sdl/video.h"
#include "platform/sdl/window_table.h"
#include "platform/window_system/video_driver.h"

namespace {

// SDL shows the box from a child process and returns when it is dismissed,
// or when that process has ended (a close signal ends it); with no display at
// all it fails at once. False when the box did not run its course.
bool ShowBox(const char* caption, const std::string& text, SDL_Window* parent) {
    const std::string laidOut = platform::TabsAsSpaces(text);
    SDL_MessageBoxButtonData ok{};
    ok.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    ok.buttonid = IDOK;
    ok.text = "OK";
    SDL_MessageBoxData box{};
    box.window = parent;
    box.title = caption;
    box.message = laidOut.c_str();
    box.numbuttons = 1;
    box.buttons = &ok;

    platform::BeginBoxWatch();
    // A time limit bounds the whole run, boxes included: nobody may be there
    // to click an unattended run's box away. When it passes, the box goes
    // and the program ends as on a close signal, but with 1.
    platform::DeadlineThread timeLimit;
    if (const std::optional<uint64_t> left = platform::run::MsLeftOfWholeRun()) {
        timeLimit.Set(platform::DeadlineThread::Clock::now() + std::chrono::milliseconds(*left), [] {
            platform::run::NoteTimeRanOutInBox();
            platform::RequestClose();
            platform::EndBoxProcess();
        });
    }
    // A close request made before the box was up ends the program before
    // anyone could read it.
    int button = 0;
    // Shown the window system's way where it has one (X11: in colours that
    // show on any X screen).
    const platform::WindowSystemRecord* system = platform::CurrentSystemRecord();
    const bool shown =
        !platform::CloseRequested() && (system && system->showMessageBox ? system->showMessageBox(&box, &button)
                                                                         : SDL_ShowMessageBox(&box, &button)) == 0;
    timeLimit.CallOff();
    platform::EndBoxWatch();
    return shown && !platform::run::TimeRanOutInBox();
}

// Where SDL runs on no system of the table (its own order chose), SDL's box
// is tried as before.
bool BoxShowsHere() {
    const platform::WindowSystemRecord* record = platform::CurrentSystemRecord();
    return !record || record->showsMessageBox;
}

} // namespace

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT) {
    // A null caption shows the platform's default.
    const char* caption = lpCaption ? lpCaption : "Error";
    const char* text = lpText ? lpText : "";
    // A close signal while the box is up ends the box, also before any
    // window exists; the program then ends through its own clean-up.
    platform::InstallCloseSignals();
    // Without a screen there is nobody to click the box away; the text goes
    // where a person starting the program from a terminal sees it. So does a
    // text whose box was ended before it was dismissed. A screen is one that
    // SDL's video runs on: a box shown past it (SDL would try a compositor
    // it was never handed, one without a seat or one that does not answer)
    // would wait for a click that cannot come. So would one on a window
    // system whose record says no box shows there (the console's).
    bool shown = false;
    if (platform::EnsureVideo() && platform::HasRealDisplay() && BoxShowsHere()) {
        platform::Window* owner = platform::OwnWindow(hWnd);
        shown = ShowBox(caption, text, owner ? owner->sdl : nullptr);
    }
    if (!shown) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        std::fflush(stderr);
    }
    return IDOK;
}
