#include "platform/sdl/cursor.h"

#include <SDL.h>

#include "platform/sdl/video.h"
#include "platform/win32_api.h"

namespace {

int g_cursorCount = 0;

} // namespace

namespace platform {

void ApplyCursorCount() {
    // Before video starts there is no cursor to change; video start-up
    // applies the count.
    if (!VideoStarted()) return;
    SDL_ShowCursor(g_cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    // SDL sets the cursor of the windows it knows only when the state
    // changes; a window it has made again since then needs it set anew.
    SDL_SetCursor(nullptr);
}

} // namespace platform

int ShowCursor(BOOL bShow) {
    g_cursorCount += bShow ? 1 : -1;
    platform::ApplyCursorCount();
    return g_cursorCount;
}
