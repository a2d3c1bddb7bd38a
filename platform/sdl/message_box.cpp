// Modal message boxes: SDL's own box on a screen, a line on stderr without.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/posix/box_process.h"
#include "platform/posix/close_signals.h"
#include "platform/sdl/box_text.h"
#include "platform/sdl/video.h"
#include "platform/sdl/window_table.h"
#include "platform/x11/box_colours.h"

namespace {

// SDL shows the box from a child process and returns when it is dismissed,
// or when that process has ended (a close signal ends it); with no display at
// all it fails at once. False when the box did not run its course.
bool ShowBox(const char* caption, const std::string& text, SDL_Window* parent) {
    const std::string laidOut = platform::TabsAsSpaces(text);
    const platform::BoxColours colours; // held until the box is gone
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
    box.colorScheme = colours.Scheme();

    platform::BeginBoxWatch();
    // A close request made before the box was up ends the program before
    // anyone could read it.
    int button = 0;
    const bool shown = !platform::CloseRequested() && SDL_ShowMessageBox(&box, &button) == 0;
    platform::EndBoxWatch();
    return shown;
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
    // text whose box was ended before it was dismissed.
    bool shown = false;
    if (!platform::VideoStarted() || platform::HasRealDisplay()) {
        platform::Window* owner = platform::OwnWindow(hWnd);
        shown = ShowBox(caption, text, owner ? owner->sdl : nullptr);
    }
    if (!shown) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        std::fflush(stderr);
    }
    return IDOK;
}
