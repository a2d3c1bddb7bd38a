// SDL's video start-up, done late: the X class of the windows comes from the
// registered window class and SDL reads it only when video starts.
#pragma once

#include <string>

namespace platform {

// Starts SDL video on first use. False when SDL cannot start it at all.
bool EnsureVideo();
// True when video runs on a real screen; SDL's "offscreen" and "dummy"
// drivers, which it falls back to without one, do not count.
bool HasRealDisplay();
// True when video runs on SDL's "dummy" driver (a framebuffer in memory) and
// QUORVEL_ALLOW_DUMMY_VIDEO=1 lets the display be taken there anyway: the
// layer's tests use it where no screen is needed. Never set for the program.
bool DummyVideoAllowed();
// True once video has been started (and not shut down since).
bool VideoStarted();
// What SDL reported while starting video (empty when it said nothing).
const std::string& VideoStartError();
// Names the X class of the windows made from now on (before video starts).
void SetWindowClassName(const char* className);
// Gives every SDL resource back: windows first, then the video subsystem.
void ShutdownVideo();

} // namespace platform
