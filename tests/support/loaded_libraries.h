// Keeps the libraries loaded now in memory until the process ends.
//
// A graphics driver that SDL loads for a GL renderer and unloads with it can
// keep a block in its own globals (Mesa's software driver keeps one from a
// one-time set-up since its 22.3.6-1+deb12u2 build). Unloaded, those globals
// are no longer memory the leak check reads, so the block would be reported
// as our leak at exit, from a module it can no longer name. Kept loaded, the
// block stays reachable and any real leak of ours is still reported.
#pragma once

namespace testing_support {

void KeepLoadedLibraries();

} // namespace testing_support
