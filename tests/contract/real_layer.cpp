// The contract on the real layer, with SDL's dummy video driver: windows and
// a framebuffer in memory, no screen needed. The layer refuses to take a
// display there unless told that a test asks for it.
#include <cstdlib>

#include "platform/sdl/video.h"
#include "tests/contract/layer_contract.h"

namespace contract {

void StartLayer() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("QUORVEL_ALLOW_DUMMY_VIDEO", "1", 1);
}

void StopLayer() {
    // The queue and the quit request belong to the process, not to video:
    // empty them so that the next test starts clean.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    platform::ShutdownVideo();
    unsetenv("QUORVEL_ALLOW_DUMMY_VIDEO");
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace contract
