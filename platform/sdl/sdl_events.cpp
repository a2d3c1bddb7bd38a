#include "platform/sdl/sdl_events.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/messages/message_queue.h"
#include "platform/posix/close_signals.h"
#include "platform/posix/peer_windows.h"
#include "platform/run/run_end.h"
#include "platform/run/run_record.h"
#include "platform/sdl/key_focus.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/video.h"
#include "platform/sdl/window_table.h"
#include "platform/window_system/video_driver.h"

namespace {

// A close from outside (window manager, signal) is sent straight to the
// window procedure, as the platform sends WM_CLOSE; the window may be gone by
// the time its turn comes, since an earlier close can destroy several. It
// ends the run: its length stops here, before the windows' teardown.
void SendCloseTo(const std::vector<HWND>& windows) {
    platform::run::DecideEnd();
    for (HWND hwnd : windows)
        if (platform::OwnWindow(hwnd)) platform::SendToWindow(hwnd, WM_CLOSE, 0, 0);
}

// Keys held down before the window took the keyboard are not presses made
// in it.
platform::KeyFocus g_keyFocus;

void Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        platform::Window* window = platform::WindowOfSdlId(event.key.windowID);
        // A window system's keys for no window (the console's, id 0) come
        // for the program's window: the first of ours that SDL holds. They
        // are fresh presses by their nature (evdev reports changes only),
        // and SDL's dummy driver gives no window the keyboard, so the focus
        // rule is for SDL's own keys.
        const platform::WindowSystemRecord* system = platform::CurrentSystemRecord();
        const bool forNoWindow = !window && event.key.windowID == 0 && system && system->keysForNoWindow;
        for (HWND hwnd : platform::OwnWindowHandles())
            if (forNoWindow && !window && platform::OwnWindow(hwnd)->sdl) window = platform::OwnWindow(hwnd);
        if (!window || (!forNoWindow && !g_keyFocus.Admit(event.key))) return;
        MSG msg = platform::KeyMessage(event.key);
        msg.hwnd = platform::HandleOf(window);
        platform::PostToQueue(msg);
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            // Held from before: what SDL holds down now, and the presses
            // still queued from the same read of the server (SDL makes them
            // up as it takes the focus; a window manager may give the focus,
            // take it and give it again in one read, which leaves SDL's
            // state empty by the time the first gain is seen).
            int count = 0;
            const Uint8* now = SDL_GetKeyboardState(&count);
            std::vector<Uint8> held(now, now + count);
            SDL_Event queued[64];
            const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
            for (int i = 0; i < n; ++i)
                if (queued[i].key.keysym.scancode < count) held[queued[i].key.keysym.scancode] = 1;
            g_keyFocus.Gained(held.data(), count);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            g_keyFocus.Lost();
        }
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (platform::Window* window = platform::WindowOfSdlId(event.window.windowID))
                SendCloseTo({platform::HandleOf(window)});
        }
        return;
    case SDL_SYSWMEVENT: {
        // The window system takes what it watches (a change of screen), and
        // says whether its server saw a fresh key press.
        const platform::WindowSystemRecord* system = platform::CurrentSystemRecord();
        g_keyFocus.NativePress(system && system->takeNativeEvent && system->takeNativeEvent(event));
        return;
    }
    case SDL_QUIT:
        SendCloseTo(platform::OwnWindowHandles());
        return;
    default:
        return;
    }
}

// The program ends with 1, the reason and the summary of the run so far when
// its compositor has gone, as when the X server goes: nothing it composes can
// be shown any more. SDL's own quit event for it would end the run as a close
// does, with 0: it never gets that far.
void EndWhereTheServerWent() {
    const platform::WindowSystemRecord* system = platform::CurrentSystemRecord();
    const std::string lost = system && system->connectionLost ? system->connectionLost() : std::string();
    if (!lost.empty()) platform::run::EndOnLostServer(lost);
}

} // namespace

namespace platform {

void PumpEvents() {
    if (VideoStarted()) {
        // Where the server's own key presses are told from SDL's (X11:
        // video's start asked for them).
        static bool keysChecked = false;
        if (!keysChecked) {
            const WindowSystemRecord* system = CurrentSystemRecord();
            if (system && system->tellsFreshPresses) g_keyFocus.RequireNativePresses();
            keysChecked = true;
        }
        // Reading the X server costs SDL three system calls even when
        // nothing came, and the frame loop asks for messages thousands of
        // times a second: the server is read once per millisecond tick at
        // most, which no key press can tell. Events already in SDL's queue
        // are taken at every call.
        static Uint64 lastPump = ~Uint64{0};
        const Uint64 now = SDL_GetTicks64();
        if (now != lastPump) {
            SDL_PumpEvents();
            lastPump = now;
            EndWhereTheServerWent();
        }
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(event);
    }
    // Another start of the program asked for our window (on Wayland): the
    // compositor is asked to bring it forward (SDL asks through
    // xdg-activation; the compositor decides what that means).
    if (TakeForwardRequest())
        for (HWND hwnd : OwnWindowHandles())
            if (Window* window = OwnWindow(hwnd); window && window->sdl) SDL_RaiseWindow(window->sdl);
    // A timed end closes the windows as a caught signal does.
    if (TakeCloseSignal() || run::TakeTimedEnd()) SendCloseTo(OwnWindowHandles());
}

} // namespace platform
